# Helpers that turn the source layout into targets, so that adding a unit,
# a test, a benchmark, a tool or a fuzz target needs no edit here.

set(CORVANE_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# Library units compile in batches, one translation unit per batch: most of a
# unit's compile time is the headers it shares with its neighbours, and a
# batch parses them once. A unit that already names its batch (UNITY_GROUP,
# set before its library is made) keeps it; the others go in order, so many
# to a batch. Eight: sixteen or thirty-two saved no compile time in the
# sanitised build, and left fewer batches to share among the cores.
set(CORVANE_UNITY_BATCH_SIZE 8)
function(corvane_unity_build target)
  get_target_property(sources ${target} SOURCES)
  set(index 0)
  foreach(source IN LISTS sources)
    get_source_file_property(group ${source} UNITY_GROUP)
    if(NOT group)
      math(EXPR batch "${index} / ${CORVANE_UNITY_BATCH_SIZE}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP batch_${batch})
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of a unit that holds members of the unit's own local types is that
  # unit's alone; the compiler, seeing the unit included into a batch, would
  # take it for a header's and warn.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# A subsystem library from every .cpp under the given folders; the library
# appears once its first unit exists. Each library links every library made
# before it, plus the given third-party targets.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  corvane_unity_build(${name})
  target_include_directories(${name} PUBLIC ${CORVANE_SOURCE_ROOT})
  get_property(earlier GLOBAL PROPERTY CORVANE_LIBRARIES)
  target_link_libraries(${name} PUBLIC ${earlier} ${ARG_LINK})
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARIES ${name})
endfunction()

function(corvane_all_libraries out)
  get_property(libs GLOBAL PROPERTY CORVANE_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# One executable per .cpp in a folder (tools, benchmarks), linked with every
# subsystem library and whatever extra libraries are given.
function(corvane_executables_per_file dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  corvane_all_libraries(libs)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${name} PRIVATE ${libs} ${ARG_LINK})
  endforeach()
endfunction()
