# Runs a test program for a ctest entry:
#   cmake -P CorvaneTestRun.cmake -- PROGRAM [ARGUMENTS...]
# (PROGRAM may be a launcher, such as xvfb-run, that runs the test program
# with the environment it got). The entry fails when the program fails, and
# also when it ended before its test cases were done, whatever its status: a
# case that called exit or _exit, or a case, a suite's set-up or tear-down
# stopped for running too long. The test framework keeps a file while cases
# run (TEST_PREMATURE_EXIT_FILE) and removes it once they are all done; the
# test main writes what runs into it (tests/support/CaseWatch), so the
# message names the case or set-up.

# ctest runs this with no policies set.
cmake_minimum_required(VERSION 3.25)

set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "usage: cmake -P CorvaneTestRun.cmake -- PROGRAM [ARGUMENTS...]")
endif()

# A folder of the run's own, so entries that run at once never share a file.
execute_process(COMMAND mktemp -d RESULT_VARIABLE made OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a temporary folder for the run")
endif()
set(exit_file "${folder}/running")
set(ENV{TEST_PREMATURE_EXIT_FILE} "${exit_file}")

execute_process(COMMAND ${command} RESULT_VARIABLE status)

set(left_behind FALSE)
if(EXISTS "${exit_file}")
  set(left_behind TRUE)
  file(READ "${exit_file}" running)
endif()
file(REMOVE_RECURSE "${folder}")

list(GET command 0 program)
# Each message starts with a blank, so that CMake prints it as it stands:
# wrapped to its width, the line would break where the build folder's length
# puts it, and the entries that look for these words would pass or fail by
# where the tree was cloned.
if(left_behind)
  # gtest writes "0" into the file before the first case starts.
  if(running STREQUAL "0" OR running STREQUAL "")
    set(running "before its first test case")
  endif()
  message(FATAL_ERROR " ${program} ended before its test cases were done, with status ${status}, "
    "in ${running}")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR " ${program} failed with status ${status}")
endif()
