# Cache preload for the fuzz build directory (cmake -C fuzz/flags.cmake ...).
# Everything in that directory, the game's libraries included, is compiled
# with coverage for libFuzzer and with AddressSanitizer and
# UndefinedBehaviorSanitizer, stopping at the first report. The normal build
# never sees these flags.
set(CMAKE_C_COMPILER clang-16 CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++-16 CACHE STRING "")
set(TD_FUZZ_SANITIZE "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS "${TD_FUZZ_SANITIZE}" CACHE STRING "")
set(CMAKE_CXX_FLAGS "${TD_FUZZ_SANITIZE}" CACHE STRING "")
# Programs of this directory that are not fuzz targets (the data tools) still
# need the sanitizer runtimes.
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(TD_BUILD_FUZZERS ON CACHE BOOL "")
set(TD_BUILD_TESTS OFF CACHE BOOL "")
set(TD_BUILD_BENCHMARKS OFF CACHE BOOL "")
