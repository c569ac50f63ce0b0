# Runs the scene and level generators on a copy of the assets and fails
# when a committed JSON file (or any file of the memory game's content)
# differs from what they write now: a generator
# changed without its output being regenerated (or the other way round).
#   cmake -DTOOLS=<dir of the tool programs> -DASSETS=<assets> -DWORK=<scratch dir> -P check_generated.cmake
foreach(var TOOLS ASSETS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated: -D${var}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(dir scenes Cards Football Memory Puzzle Avatar Runner Game)
  file(COPY "${ASSETS}/${dir}" DESTINATION "${WORK}")
endforeach()

function(run_tool)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check_generated: ${ARGN} failed (${rc}): ${err}")
  endif()
endfunction()
run_tool("${TOOLS}/make_scanning_scene" "${WORK}" "${WORK}/scenes/Scanning.json")
run_tool("${TOOLS}/make_album_scene" "${WORK}")
run_tool("${TOOLS}/make_football" "${WORK}")
run_tool("${TOOLS}/make_memory" "${WORK}")
run_tool("${TOOLS}/make_puzzle" "${WORK}")
run_tool("${TOOLS}/make_avatar" "${WORK}")
run_tool("${TOOLS}/make_runner" "${WORK}")

file(GLOB_RECURSE written RELATIVE "${WORK}" "${WORK}/scenes/*.json" "${WORK}/Football/*.json" "${WORK}/Memory/*" "${WORK}/Puzzle/*.json"
     "${WORK}/Avatar/*.json" "${WORK}/Runner/*.json" "${WORK}/Game/*.json")
set(stale "")
foreach(f IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${f}" "${ASSETS}/${f}" RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale "${f}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(stale)
  list(JOIN stale ", " stale_text)
  message(FATAL_ERROR "check_generated: these committed files differ from what the generators write now: ${stale_text}. "
                      "Run the generator (see the README's content section) and commit its output.")
endif()
message(STATUS "check_generated: every generated scene and level matches its generator")
