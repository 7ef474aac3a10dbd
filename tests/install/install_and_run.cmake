# cmake -DBUILD=<build tree> -DJOURNEY=<journey file> -DOUT=<scratch folder> -P install_and_run.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}/tree RESULT_VARIABLE status
                OUTPUT_QUIET)
if(status)
    message(FATAL_ERROR "Installing failed.")
endif()
foreach(program morvane morvane-author morvane-sample-server)
    if(NOT EXISTS ${OUT}/tree/bin/${program})
        message(FATAL_ERROR "The installed tree has no bin/${program}.")
    endif()
endforeach()
# Far from the build tree and the sources: only what was installed can be found.
file(COPY ${JOURNEY} DESTINATION ${OUT})
cmake_path(GET JOURNEY FILENAME journey)
file(RENAME ${OUT}/tree ${OUT}/moved)
execute_process(COMMAND ${OUT}/moved/bin/morvane --headless --journey ${OUT}/${journey} --out ${OUT}/pictures
                        --data-dir ${OUT}/data
                WORKING_DIRECTORY / RESULT_VARIABLE status)
if(status)
    message(FATAL_ERROR "The installed application failed its journey (${status}).")
endif()
execute_process(COMMAND ${OUT}/moved/bin/morvane-author check ${OUT}/moved/share/morvane/app WORKING_DIRECTORY / RESULT_VARIABLE status
                OUTPUT_QUIET)
if(status)
    message(FATAL_ERROR "The installed morvane-author finds faults in the installed content.")
endif()
