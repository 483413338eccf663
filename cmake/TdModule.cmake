# Helpers shared by every subsystem folder.

function(td_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# td_module(<name> [DEPS <targets>...])
# One static library per subsystem folder, made of every .cpp in that folder.
# Public headers sit in the folder and are included as "<folder>/<header>.h".
function(td_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()  # a subsystem folder without code yet adds no library
  endif()
  add_library(td_${name} STATIC ${srcs})
  target_include_directories(td_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(td_${name} PUBLIC ${M_DEPS})
  td_warnings(td_${name})
endfunction()

# td_test(<name> SOURCES <files>... LIBS <targets>... [LABELS <labels>...])
# A GoogleTest program registered with CTest, one CTest entry per test case.
function(td_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  td_warnings(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Everything but the end-to-end programs also builds as td_unit_tests, the
  # quick subset the package build runs.
  if(TARGET td_unit_tests AND NOT "e2e" IN_LIST T_LABELS)
    add_dependencies(td_unit_tests ${name})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
