# Starts the program where no display can be found, as from a text console or a
# service, and checks that it says so in one line and ends with status 1, without
# touching the user's data folder.
#   cmake -DPROGRAM=<pennyloft> -DWORK=<scratch folder> -P StartWithoutDisplay.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Each case: the settings that leave no display, as arguments of "cmake -E env"; the
# last names a display that is not there.
set(cases
  "--unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
  "--unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM"
  "DISPLAY=:7919 --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb")

foreach(shown IN LISTS cases)
  string(REPLACE " " ";" settings "${shown}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${settings} XDG_DATA_HOME=${WORK}/data TMPDIR=${WORK} "${PROGRAM}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "${shown}: exit status ${status} instead of 1; standard error:\n${err}")
  endif()
  if(NOT err MATCHES "^Pennyloft needs a graphical display and none was found[^\n]*\n$")
    message(FATAL_ERROR "${shown}: standard error is not the one line about the display:\n${err}")
  endif()
endforeach()
message(STATUS "one line and status 1 without a display")
