if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    message(FATAL_ERROR "GCC ${CMAKE_CXX_COMPILER_VERSION} miscompiles coroutines: temporaries inside a "
                        "co_await expression are freed twice. Use Clang 19 (package clang-19) or GCC 13.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Exact float comparisons decide the topology of plans, so operations are never fused.
add_compile_options(-ffp-contract=off -pthread)
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)
add_link_options(-pthread)
# Vectors start at zero, rotations and matrices at the identity.
add_compile_definitions(GLM_FORCE_CTOR_INIT)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    # Clang 19 reports the deprecated helper inside libstdc++ 12's own std::stable_sort.
    add_compile_options(-Wno-deprecated-declarations)
endif()

if(MORVANE_SANITIZE)
    add_compile_options(-fsanitize=${MORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${MORVANE_SANITIZE})
endif()
# Coverage for libFuzzer everywhere; only the fuzzers link its driver.
option(MORVANE_FUZZ "Build the fuzzers for libFuzzer" OFF)
if(MORVANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(MORVANE_CCACHE ccache)
if(MORVANE_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MORVANE_CCACHE})
endif()

find_program(MORVANE_MOLD mold)
if(MORVANE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

find_package(PkgConfig REQUIRED)
