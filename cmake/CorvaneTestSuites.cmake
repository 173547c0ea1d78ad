# Read by ctest as it starts (a test program's include file sets the inputs
# and includes this): the entries that run a test program. One entry per
# test suite of the program, named PREFIX.Suite, runs the suite's cases in
# one process: the process's start, its GL context and the programs its
# first case compiles are paid once a suite instead of once a case; each
# case still makes its own fixture and starts as tests/support/CaseStart
# says. The entries a folder adds (corvane_test_entry in tests/CMakeLists.txt)
# run the cases a filter selects. Every entry runs its program through the
# runner, which fails it when a case ends the process; the test main stops a
# case that hangs and names it, and the entry's time limit
# (cmake/CorvaneTestLimits.cmake) leaves it the room to.
#
# Inputs:
#   TEST_BINARY   the test program
#   TEST_PREFIX   the entries' prefix ("editor.")
#   TEST_RUNNER   the command that runs a test program for an entry
#                 (cmake/CorvaneTestRun.cmake), the program and its
#                 arguments following
#   CASE_SUITES   test fixtures whose every case needs a process of its own
#                 (they test what a process does once); their entries are
#                 PREFIX.Suite.Case, parameterised and typed suites of the
#                 fixture included ("Prefix/Fixture", "Fixture/0")
#   ENTRIES       the entries the program's folder adds: calls of
#                 corvane_test_entry below

# ctest reads this with no policies set.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/CorvaneTestLimits.cmake)

execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # An entry that lists again, so the run shows why the program would not.
  add_test(${TEST_PREFIX}TestList ${TEST_RUNNER} "${TEST_BINARY}" --gtest_list_tests)
  corvane_entry_limits(${TEST_PREFIX}TestList 1 ${CORVANE_CASE_SECONDS})
  return()
endif()

# Suite lines end with "."; case lines are indented. A parameterised case or
# suite carries "# GetParam() = ..." after its name.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(all_cases)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}")
  elseif(line MATCHES "^  (.+)$")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    list(APPEND all_cases "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

# Adds an entry that runs COMMAND... and the given number of cases, each
# stopped by the test main after case_seconds.
function(corvane_add_entry name cases case_seconds environment)
  add_test("${name}" ${ARGN})
  if(NOT case_seconds EQUAL CORVANE_CASE_SECONDS)
    list(APPEND environment CORVANE_CASE_SECONDS=${case_seconds})
  endif()
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${environment}")
  corvane_entry_limits("${name}" ${cases} ${case_seconds})
endfunction()

# How many of the program's cases a gtest filter selects: patterns joined by
# ':', '*' for any text and '?' for any one character, those after a '-'
# left out. Test names hold no other character that a regular expression
# reads.
function(corvane_filter_count filter result)
  string(REPLACE "." "\\." filter "${filter}")
  string(REPLACE "*" ".*" filter "${filter}")
  string(REPLACE "?" "." filter "${filter}")
  string(REPLACE ":" "|" filter "${filter}")
  set(left_out "")
  if(filter MATCHES "^([^-]*)-(.*)$")
    set(filter "${CMAKE_MATCH_1}")
    set(left_out "${CMAKE_MATCH_2}")
  endif()
  if(filter STREQUAL "")
    set(filter ".*")
  endif()
  set(count 0)
  foreach(case IN LISTS all_cases)
    if(case MATCHES "^(${filter})$" AND NOT (NOT left_out STREQUAL "" AND case MATCHES "^(${left_out})$"))
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# An entry a folder adds (see corvane_test_entry in tests/CMakeLists.txt).
set(added)
function(corvane_test_entry name filter case_seconds launcher arguments environment pass fail)
  corvane_filter_count("${filter}" cases)
  corvane_add_entry("${name}" ${cases} ${case_seconds} "${environment}"
    ${TEST_RUNNER} ${launcher} "${TEST_BINARY}" ${arguments} "--gtest_filter=${filter}")
  if(NOT pass STREQUAL "")
    set_tests_properties("${name}" PROPERTIES PASS_REGULAR_EXPRESSION "${pass}")
  endif()
  if(NOT fail STREQUAL "")
    set_tests_properties("${name}" PROPERTIES FAIL_REGULAR_EXPRESSION "${fail}")
  endif()
  set(added ${added} "${name}" PARENT_SCOPE)
endfunction()
cmake_language(EVAL CODE "${ENTRIES}")

foreach(suite IN LISTS suites)
  if("${TEST_PREFIX}${suite}" IN_LIST added)
    continue()
  endif()
  # The fixture's name: without a type's number or an instantiation's prefix.
  string(REGEX REPLACE "/[0-9]+$" "" fixture "${suite}")
  string(REGEX REPLACE "^[^/]*/" "" fixture "${fixture}")
  if(fixture IN_LIST CASE_SUITES)
    foreach(case IN LISTS "cases_${suite}")
      set(name "${TEST_PREFIX}${suite}.${case}")
      corvane_add_entry("${name}" 1 ${CORVANE_CASE_SECONDS} "" ${TEST_RUNNER} "${TEST_BINARY}" "--gtest_filter=${suite}.${case}")
      if(case MATCHES "^DISABLED_")
        set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
      endif()
    endforeach()
    continue()
  endif()
  set(enabled "${cases_${suite}}")
  list(FILTER enabled EXCLUDE REGEX "^DISABLED_")
  list(LENGTH enabled count)
  if(count EQUAL 0 OR suite MATCHES "^DISABLED_")
    continue()
  endif()
  corvane_add_entry("${TEST_PREFIX}${suite}" ${count} ${CORVANE_CASE_SECONDS} "" ${TEST_RUNNER} "${TEST_BINARY}"
    "--gtest_filter=${suite}.*")
endforeach()
