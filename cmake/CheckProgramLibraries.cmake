# Fails when a program loads a shared library it must not, named by its
# file's stem ("curl" for libcurl.so.4), whether the program needs it itself
# or through another library: the loader's own list (ldd) says what a start
# of the program loads. corvane_refuse_libraries (CorvaneTargets.cmake) runs
# it after each link of a program.
#
#   cmake -DPROGRAM=path/to/program "-DREFUSED=SDL2;curl" -P CheckProgramLibraries.cmake
cmake_minimum_required(VERSION 3.25)

get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the libraries ${name} loads: ${error}")
endif()
foreach(library IN LISTS REFUSED)
  if(loaded MATCHES "(^|\n)[ \t]*(lib${library}[-.0-9_][^ \t\n]*)")
    # Removed, so that the next build links it again and checks again.
    file(REMOVE ${PROGRAM})
    message(FATAL_ERROR "${name} loads ${CMAKE_MATCH_2}, which it must not: a unit it links calls "
      "${library}, or the program is linked with a library it does not use")
  endif()
endforeach()
