# Writes a second publication of the samples beside the first, as a studio would publish an update of the
# residence: its welcome text changed, a parking note added and the visiting hours gone. Every other file is a
# link to the first publication's, so its date and size, and with them its validators, stay the same.
#   cmake -DFROM=<published samples> -DUPDATE=<this folder> -DACCOUNTS=<accounts file> -DTO=<new content> -P ...
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO}/samples ${TO}/sample-server)
file(GLOB_RECURSE published RELATIVE ${FROM} ${FROM}/*)
foreach(name IN LISTS published)
    if(name STREQUAL "catalogue.xml" OR name MATCHES "^ID_0001/(welcome|visiting-hours|visiting-hours-fr)\\.txt$")
        continue()
    endif()
    cmake_path(GET name PARENT_PATH folder)
    file(MAKE_DIRECTORY ${TO}/samples/${folder})
    file(CREATE_LINK ${FROM}/${name} ${TO}/samples/${name} COPY_ON_ERROR)
endforeach()
file(COPY ${ACCOUNTS} DESTINATION ${TO}/sample-server)
file(COPY ${UPDATE}/catalogue.xml DESTINATION ${TO}/samples)
file(COPY ${UPDATE}/ID_0001/welcome.txt ${UPDATE}/ID_0001/parking.txt DESTINATION ${TO}/samples/ID_0001)
