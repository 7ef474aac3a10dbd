# The programs read their content from share/morvane beside their own folder, in the build tree as in an
# installed one. It holds a copy of content/ and the heavy media that tools/sample makes.

set(MORVANE_SHARE_DIR ${PROJECT_BINARY_DIR}/share/morvane)

file(GLOB_RECURSE MORVANE_CONTENT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
list(FILTER MORVANE_CONTENT_FILES EXCLUDE REGEX "(CMakeLists\\.txt|\\.cmake)$")
set(MORVANE_CONTENT_STAMP ${PROJECT_BINARY_DIR}/stamps/written_content)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/stamps ${MORVANE_SHARE_DIR})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/content_files.txt CONTENT "${MORVANE_CONTENT_FILES}")

add_custom_command(
    OUTPUT ${MORVANE_CONTENT_STAMP}
    COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/content -DTO=${MORVANE_SHARE_DIR}
            -DLIST=${PROJECT_BINARY_DIR}/content_files.txt -DSTAMP=${MORVANE_CONTENT_STAMP}
            -P ${CMAKE_CURRENT_LIST_DIR}/copy_content.cmake
    DEPENDS ${MORVANE_CONTENT_FILES} ${PROJECT_BINARY_DIR}/content_files.txt
    COMMENT "Copying content")
add_custom_target(written_content DEPENDS ${MORVANE_CONTENT_STAMP})

add_custom_target(content ALL)
add_dependencies(content written_content)

# morvane_content_step(<name> COMMAND program args... [COMMAND ...] [INPUTS files...] [AFTER steps...])
#
# A step that writes below MORVANE_SHARE_DIR. It runs again when one of its INPUTS changes or a step that
# it comes AFTER has run, but not merely because its program was linked again. "written_content" names the
# copy of content/. Under the address checker the steps do not look for leaks: the ones that draw leave the GL
# driver's allocations behind, as the drawing tests do.
function(morvane_content_step name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INPUTS;AFTER")
    if(MORVANE_SANITIZE MATCHES "address")
        set(commands "")
        set(after_command OFF)
        foreach(word IN LISTS arg_UNPARSED_ARGUMENTS)
            if(word STREQUAL "COMMAND")
                list(APPEND commands COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
                set(after_command ON)
                continue()
            endif()
            if(after_command AND TARGET ${word})
                set(word $<TARGET_FILE:${word}>)
            endif()
            list(APPEND commands ${word})
            set(after_command OFF)
        endforeach()
        set(arg_UNPARSED_ARGUMENTS ${commands})
    endif()
    set(stamp ${PROJECT_BINARY_DIR}/stamps/${name})
    list(TRANSFORM arg_AFTER PREPEND ${PROJECT_BINARY_DIR}/stamps/ OUTPUT_VARIABLE earlier_stamps)
    set_source_files_properties(${earlier_stamps} ${stamp} PROPERTIES GENERATED ON)
    add_custom_command(
        OUTPUT ${stamp}
        ${arg_UNPARSED_ARGUMENTS}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${arg_INPUTS} ${earlier_stamps}
        WORKING_DIRECTORY ${MORVANE_SHARE_DIR}
        COMMENT "Making ${name}"
        VERBATIM)
    add_custom_target(${name} DEPENDS ${stamp})
    if(arg_AFTER)
        add_dependencies(${name} ${arg_AFTER})
    endif()
    add_dependencies(content ${name})
endfunction()
