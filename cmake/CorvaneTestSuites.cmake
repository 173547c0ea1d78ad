# Read by ctest as it starts (a test program's include file sets the inputs
# and includes this): one ctest entry per test suite of the program, named
# PREFIX.Suite, which runs the suite's cases in one process. The process's
# start, its GL context and the programs its first case compiles are paid
# once a suite instead of once a case; each case still makes its own fixture
# and starts as tests/support/CaseStart says. Every entry runs its program
# through the runner, which fails it when a case ends the process; the test
# main stops a case that hangs, and the entry's time limit is only a
# backstop behind that.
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
#   EXCLUDE       a regular expression: suites that get entries elsewhere
#   BACKSTOP      the seconds any entry may take

# ctest reads this with no policies set.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # An entry that lists again, so the run shows why the program would not.
  add_test(${TEST_PREFIX}TestList ${TEST_RUNNER} "${TEST_BINARY}" --gtest_list_tests)
  return()
endif()

# Suite lines end with "."; case lines are indented. A parameterised case or
# suite carries "# GetParam() = ..." after its name.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}")
  elseif(line MATCHES "^  (.+)$")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(suite IN LISTS suites)
  if(suite MATCHES "${EXCLUDE}")
    continue()
  endif()
  # The fixture's name: without a type's number or an instantiation's prefix.
  string(REGEX REPLACE "/[0-9]+$" "" fixture "${suite}")
  string(REGEX REPLACE "^[^/]*/" "" fixture "${fixture}")
  if(fixture IN_LIST CASE_SUITES)
    foreach(case IN LISTS "cases_${suite}")
      set(name "${TEST_PREFIX}${suite}.${case}")
      add_test("${name}" ${TEST_RUNNER} "${TEST_BINARY}" "--gtest_filter=${suite}.${case}")
      set_tests_properties("${name}" PROPERTIES TIMEOUT ${BACKSTOP})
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
  add_test("${TEST_PREFIX}${suite}" ${TEST_RUNNER} "${TEST_BINARY}" "--gtest_filter=${suite}.*")
  set_tests_properties("${TEST_PREFIX}${suite}" PROPERTIES TIMEOUT ${BACKSTOP})
endforeach()
