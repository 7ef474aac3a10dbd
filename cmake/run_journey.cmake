# Plays a journey on an empty data folder: cmake -DPROGRAM=... -DOUT=... -DARGUMENTS=... -P run_journey.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The journey failed; its pictures are in ${OUT}.")
endif()
