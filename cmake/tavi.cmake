# One mechanism for every folder: its *.cpp files make a library, its
# *_test.cpp files make one test program registered with CTest.

function(tavi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(TAVI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TAVI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Batches of a few source files compile as one unit: the headers nearly every
# file includes (nlohmann/json, the reflection templates, GoogleTest) are then
# parsed and their templates instantiated and optimised once per batch rather
# than once per file, which is most of the time of a sanitized build. Files of
# one folder therefore share a unit: helpers in their anonymous namespaces
# need distinct names (or a place in the folder's *_test_support.h).
function(tavi_batched target)
  if(TAVI_BATCHED)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# Precompiled headers: the heavy headers most files include are compiled once
# for every library (tavi_shared_headers) and once for every test program
# (tavi_shared_test_headers); each target reuses them, which works because
# they all share one set of flags. A target that adds compile options of its
# own (tavi_ar: processor options) cannot use them and precompiles its own
# copy. Call after the packages are found.
function(tavi_precompiled_headers)
  if(NOT TAVI_PCH)
    return()
  endif()
  set(common <algorithm> <cmath> <filesystem> <functional> <map> <memory> <optional> <string> <string_view>
             <unordered_map> <vector> <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
             engine/base/log.h engine/core/reflect.h engine/core/world.h)
  set(anchor ${PROJECT_BINARY_DIR}/tavi_pch_anchor.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the shared precompiled headers.\n")
  add_library(tavi_shared_headers STATIC ${anchor})
  target_include_directories(tavi_shared_headers PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(tavi_shared_headers PRIVATE nlohmann_json::nlohmann_json fmt::fmt glm::glm)
  target_precompile_headers(tavi_shared_headers PRIVATE ${common})
  tavi_warnings(tavi_shared_headers)
  if(TAVI_TESTS)
    add_library(tavi_shared_test_headers STATIC ${anchor})
    target_include_directories(tavi_shared_test_headers PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tavi_shared_test_headers PRIVATE nlohmann_json::nlohmann_json fmt::fmt glm::glm GTest::gtest GTest::gmock)
    target_precompile_headers(tavi_shared_test_headers PRIVATE ${common} <gtest/gtest.h> <gmock/gmock.h>)
    tavi_warnings(tavi_shared_test_headers)
  endif()
endfunction()

# Run once every folder is read, when each target's options are final.
function(tavi_reuse_or_own_headers target shared)
  get_target_property(mine ${target} COMPILE_OPTIONS)
  get_target_property(theirs ${shared} COMPILE_OPTIONS)
  if("${mine}" STREQUAL "${theirs}")
    target_precompile_headers(${target} REUSE_FROM ${shared})
  else()
    get_target_property(headers ${shared} PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(tavi_shared_headers_for target shared)
  if(TARGET ${shared})
    # A deferred call reads variables when it runs: pass the names as they are now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tavi_reuse_or_own_headers [[${target}]] [[${shared}]])")
  endif()
endfunction()

# tavi_library(NAME DEPS dep...)  — sources: every .cpp below this folder but tests.
function(tavi_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources "")
  set(tests "")
  foreach(f IN LISTS all_sources)
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    else()
      list(APPEND sources ${f})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tavi_warnings(${name})
  tavi_batched(${name})
  tavi_shared_headers_for(${name} tavi_shared_headers)
  if(TAVI_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    tavi_warnings(${name}_tests)
    tavi_batched(${name}_tests)
    tavi_shared_headers_for(${name}_tests tavi_shared_test_headers)
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60
      # One variable only: CTest splits a list here. scripts/test sets the SDL drivers.
      PROPERTIES ENVIRONMENT "TAVI_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endif()
endfunction()
