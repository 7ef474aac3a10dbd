# Copies the files named in LIST from FROM to TO, and removes the copies of files that are gone.
# STAMP remembers the previous list.
file(READ ${LIST} files)

if(EXISTS ${STAMP})
    file(READ ${STAMP} gone)
    list(REMOVE_ITEM gone ${files})
    foreach(file IN LISTS gone)
        file(RELATIVE_PATH name ${FROM} ${file})
        file(REMOVE ${TO}/${name})
    endforeach()
endif()

foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${FROM} ${file})
    cmake_path(GET name PARENT_PATH folder)
    file(MAKE_DIRECTORY ${TO}/${folder})
    file(COPY_FILE ${file} ${TO}/${name} ONLY_IF_DIFFERENT)
endforeach()

file(WRITE ${STAMP} "${files}")
