# Helpers that turn the source layout into targets, so that adding a unit,
# a test, a benchmark, a tool or a fuzz target needs no edit here.

set(CORVANE_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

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

# Fails the build when the program loads one of the given shared libraries,
# itself or through another (cmake/CheckProgramLibraries.cmake): each is
# named by its file's stem ("curl" for libcurl.so.4). A program takes from
# the static libraries only the object files its code reaches, one unit
# each, and needs only the shared libraries those call; a library it loads
# all the same is a unit linked for nothing, and costs every start.
function(corvane_refuse_libraries target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> "-DREFUSED=${ARGN}"
      -P ${CMAKE_SOURCE_DIR}/cmake/CheckProgramLibraries.cmake
    VERBATIM)
endfunction()
