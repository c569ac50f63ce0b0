# Fails when the tavi program loads OpenCV's picture or video libraries at
# start: they bring some two hundred shared libraries and most of a start's
# time. Pictures are decoded through ar/picture_codec, webcams and videos
# opened through the camera module (videoio/). Usage: cmake -DEXE=... -P this
execute_process(COMMAND ldd ${EXE} OUTPUT_VARIABLE loaded RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the libraries of ${EXE} (ldd failed); build tavi first")
endif()
foreach(lib opencv_videoio opencv_imgcodecs opencv_highgui)
  if(loaded MATCHES "lib${lib}\\.so")
    message(FATAL_ERROR "${EXE} loads lib${lib} at start; link it only to tests, benchmarks, tools or the camera module")
  endif()
endforeach()
