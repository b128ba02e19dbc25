# Compile time. The windows library parses the same Qt Widgets headers in every file, and the
# test programs GoogleTest and Qt Test besides: the windows get one precompiled header and the
# test programs share another. In optimised trees the test programs' own code is optimised
# lightly; the program's code (qubo_core, qubo_windows) keeps the flags of the build type, so
# the tests exercise what run.sh builds.
#
# Called from the top-level list once src/ and tests/ have been read, so those folders need no
# lines of their own.

set(QUBO_TEST_OPTIMIZATION "-O1" CACHE STRING
    "Optimisation of the test programs in Release and RelWithDebInfo trees (the program keeps its own)")

function(qubo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    qubo_targets_below(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The headers most window files include.
function(qubo_precompile_window_headers)
  if(TARGET qubo_windows)
    target_precompile_headers(qubo_windows PRIVATE
      <QApplication> <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton> <QScrollBar> <QTimer> <QWidget>
      <functional> <string> <string_view> <vector>)
  endif()
endfunction()

# Called at the end of the tests folder: an object library there, linked like the first test
# program, holds the precompiled header the test programs share. Being a library of its own,
# it lets them compile as soon as the header is made, where sharing the header of one test
# program would wait for that program's link.
function(qubo_add_test_header_holder)
  qubo_test_programs(${CMAKE_CURRENT_SOURCE_DIR} programs)
  if(NOT programs)
    return()
  endif()
  list(GET programs 0 first)
  get_target_property(links ${first} LINK_LIBRARIES)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qubo_test_headers.cpp
       CONTENT "// Holds the precompiled header of the test programs.\n")
  add_library(qubo_test_headers OBJECT ${CMAKE_CURRENT_BINARY_DIR}/qubo_test_headers.cpp)
  target_link_libraries(qubo_test_headers PRIVATE ${links})
endfunction()

# The test programs under dir: executables linking the test support.
function(qubo_test_programs dir out)
  qubo_targets_below(${dir} targets)
  set(programs "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "qubo_testsupport" IN_LIST links)
      list(APPEND programs ${target})
    endif()
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# Every test program under tests_dir (an executable linking the test support). The support
# libraries keep the build type's flags, as the benchmarks link them too.
function(qubo_speed_up_test_build tests_dir)
  set(light_optimisation OFF)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND QUBO_TEST_OPTIMIZATION)
    set(light_optimisation ON)
  endif()

  qubo_test_programs(${tests_dir} programs)
  if(NOT programs)
    return()
  endif()
  # Without a holder the first program holds the header.
  if(TARGET qubo_test_headers)
    set(holder qubo_test_headers)
  else()
    list(POP_FRONT programs holder)
  endif()
  # The headers nearly every test includes; the rest stay in each file.
  target_precompile_headers(${holder} PRIVATE
    <gtest/gtest.h>
    <QApplication> <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton> <QScrollBar>
    <QTemporaryDir> <QTest> <QTimer>
    <atomic> <chrono> <filesystem> <fstream> <functional> <memory> <string> <thread> <vector>)

  foreach(target ${holder} ${programs})
    if(light_optimisation)
      # Comes after the build type's -O3 on the command line, so it wins.
      target_compile_options(${target} PRIVATE ${QUBO_TEST_OPTIMIZATION})
    endif()
    if(NOT target STREQUAL holder)
      target_precompile_headers(${target} REUSE_FROM ${holder})
    endif()
  endforeach()
endfunction()
