# Run as a compiler launcher (cmake -P CheckFileLocalNames.cmake -- <the
# compile command>) on one translation unit that includes every batched case
# file of a test program. The case files compile in batches whose boundaries
# move as files come and go, so two files that define the same file-local
# name (in an anonymous namespace, or static) build today and break the day a
# boundary stops falling between them. This unit holds every pair at once:
# the compile, for syntax alone, fails on such a clash when it is made, and
# names both files. On success the object file the build waits for is
# written, empty.

set(command)
set(output)
set(in_command FALSE)
set(previous)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  set(argument "${CMAKE_ARGV${index}}")
  if(in_command)
    list(APPEND command "${argument}")
    if(previous STREQUAL "-o")
      set(output "${argument}")
    endif()
    set(previous "${argument}")
  elseif(argument STREQUAL "--")
    set(in_command TRUE)
  endif()
endforeach()
if(NOT command OR NOT output)
  message(FATAL_ERROR "usage: cmake -P CheckFileLocalNames.cmake -- <compiler> ... -o <object> -c <source>")
endif()

execute_process(COMMAND ${command} -fsyntax-only RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(NOTICE "${errors}")
  message(FATAL_ERROR "The case files of one test program do not compile together. They compile in "
    "batches, so each file-local name (in an anonymous namespace, or static) must be unique among them: "
    "where the errors above are redefinitions, rename one of the two.")
endif()
file(TOUCH "${output}")
