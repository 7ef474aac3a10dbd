# Runs before project(): picks Clang 19 unless the caller named a compiler.
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    find_program(MORVANE_CLANGXX clang++-19)
    find_program(MORVANE_CLANG clang-19)
    if(MORVANE_CLANGXX AND MORVANE_CLANG)
        set(CMAKE_CXX_COMPILER ${MORVANE_CLANGXX})
        set(CMAKE_C_COMPILER ${MORVANE_CLANG})
    endif()
endif()
