# The few functions that the folders' CMakeLists.txt files are written in.

include(GoogleTest)

# An empty library that owns one precompiled header, for other targets to reuse.
function(quorvel_precompiled name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
  target_link_libraries(${name} PRIVATE fmt::fmt)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <deque> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <span> <string> <thread> <unordered_map> <unordered_set> <variant> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> ${ARGN})
endfunction()

quorvel_precompiled(quorvel_pch)
quorvel_precompiled(quorvel_test_pch <gtest/gtest.h> <gmock/gmock.h>)
target_link_libraries(quorvel_test_pch PRIVATE GTest::gmock)

# quorvel_library(NAME [LIBRARY...]): a library that folders fill with target_sources; static unless
# QUORVEL_LIBRARY_TYPE says otherwise.
function(quorvel_library name)
  add_library(${name} ${QUORVEL_LIBRARY_TYPE} ${PROJECT_BINARY_DIR}/generated/quorvel_pch.cpp)
  target_link_libraries(${name} PUBLIC fmt::fmt ${ARGN})
  target_precompile_headers(${name} REUSE_FROM quorvel_pch)
endfunction()

# quorvel_program(NAME LINK library... SOURCES file...)
function(quorvel_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;SOURCES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  target_precompile_headers(${name} REUSE_FROM quorvel_pch)
endfunction()

# quorvel_uses(TARGET package...): links pkg-config packages and puts their headers on the target's path.
# Their other flags are left out, since they would not match the precompiled header.
function(quorvel_uses target)
  foreach(package ${ARGN})
    string(MAKE_C_IDENTIFIER ${package} id)
    pkg_check_modules(${id} REQUIRED QUIET ${package})
    target_include_directories(${target} SYSTEM PRIVATE ${${id}_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${${id}_LINK_LIBRARIES})
  endforeach()
endfunction()

# quorvel_schema(TARGET FILE): compiles a FlatBuffers schema of src/x/ to "x/FILE_generated.h".
function(quorvel_schema target schema)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${schema} NAME_WE)
  set(output ${PROJECT_BINARY_DIR}/generated/${folder})
  add_custom_command(
    OUTPUT ${output}/${name}_generated.h
    COMMAND ${FLATC} --cpp --scoped-enums --no-warnings -o ${output} ${CMAKE_CURRENT_SOURCE_DIR}/${schema}
    DEPENDS ${schema})
  add_custom_target(${name}_schema DEPENDS ${output}/${name}_generated.h)
  add_dependencies(${target} ${name}_schema)
endfunction()

# The test programs of code that runs on more than one thread, which the thread sanitizer checks.
add_custom_target(threaded_tests)

# quorvel_test(NAME [THREADED] [TIMEOUT SECONDS] LINK library... SOURCES file... [ENVIRONMENT NAME=VALUE...]): a test
# program; CTest runs each case in a process of its own, with that environment, for at most 300 seconds unless TIMEOUT
# says otherwise, and four times as long under emulation. Its cases carry the program's name as a label; THREADED adds
# "threaded" to the cases of the whole folder.
function(quorvel_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED" "TIMEOUT" "LINK;SOURCES;ENVIRONMENT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} quorvel_test_support GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM quorvel_test_pch)
  # Under emulation a test runs several times slower, and starts the build's other programs through the same emulator.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * 4")
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    list(APPEND arg_ENVIRONMENT "QUORVEL_EMULATOR=${emulator}")
  endif()
  set(properties TIMEOUT ${arg_TIMEOUT} LABELS ${name})
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
  if(arg_THREADED)
    set_property(DIRECTORY APPEND PROPERTY LABELS threaded)
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# quorvel_bench(NAME LINK library... SOURCES file...): a program that prints figures; bench.sh builds and runs it.
function(quorvel_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;SOURCES")
  quorvel_program(${name}_bench LINK ${arg_LINK} quorvel_bench_support SOURCES ${arg_SOURCES})
  set_target_properties(${name}_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(benches ${name}_bench)
endfunction()

# Adds every sub-folder that has a CMakeLists.txt.
function(quorvel_add_folders)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()
