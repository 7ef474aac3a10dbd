# The few functions that every folder's CMakeLists.txt is written with.

# Adds every folder below `root` that has a CMakeLists.txt.
function(morvane_add_subdirectories root)
    cmake_path(ABSOLUTE_PATH root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# The .cpp files of the current folder, without the sub-folders that are targets of their own.
function(morvane_glob_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    file(GLOB_RECURSE lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        file(GLOB_RECURSE foreign ${folder}/*.cpp)
        list(REMOVE_ITEM sources ${foreign})
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Makes the imported target pkg::<name> from pkg-config modules. Its headers count as system headers.
function(morvane_package name)
    if(NOT TARGET pkg::${name})
        pkg_check_modules(${name} REQUIRED QUIET ${ARGN})
        add_library(pkg::${name} INTERFACE IMPORTED GLOBAL)
        target_include_directories(pkg::${name} INTERFACE ${${name}_INCLUDE_DIRS})
        target_link_libraries(pkg::${name} INTERFACE ${${name}_LINK_LIBRARIES})
    endif()
endfunction()

# A target that exists only to hold one precompiled header for others to reuse.
function(morvane_precompiled_header name)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

set(MORVANE_COMMON_HEADERS
    <algorithm> <array> <cmath> <coroutine> <deque> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <ranges> <set> <span> <string> <unordered_map> <unordered_set> <variant> <vector>
    <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json_fwd.hpp>)
morvane_precompiled_header(common_headers ${MORVANE_COMMON_HEADERS})

# morvane_library(<name> [PUBLIC targets...] [PRIVATE targets...])
#
# Makes the current folder a library. Its headers are visible only to the targets that link it, so an
# include against the order of the layers fails to compile. The archive is linked whole, which keeps
# the types that register themselves. Further sources or options go on <name>_archive.
function(morvane_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
    morvane_glob_sources(sources)

    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^(src|tests|tools|bench)/" "" folder ${folder})
    set(include_root ${PROJECT_BINARY_DIR}/include/${name})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${include_root}/${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)

    add_library(${name}_archive STATIC ${sources} ${PROJECT_BINARY_DIR}/empty.cpp)
    target_include_directories(${name}_archive PUBLIC ${include_root})
    target_link_libraries(${name}_archive PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    target_precompile_headers(${name}_archive REUSE_FROM common_headers)

    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE $<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>)
endfunction()

# morvane_program(<name> SOURCES files... LINK targets...)
function(morvane_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    target_precompile_headers(${name} REUSE_FROM common_headers)
endfunction()
