# Plays a journey on an empty data folder: cmake -DPROGRAM=... -DOUT=... -DARGUMENTS=... -P run_journey.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} RESULT_VARIABLE status)
# An exit status is a number; a program ended by a signal gets its description instead.
if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The application crashed (${status}) while it played the journey; its pictures so far are in "
                        "${OUT}.")
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "The journey failed; its pictures are in ${OUT}.")
endif()
