# Fails when the model reader needs a shared library it never uses: the
# window system, the GL loader, the network, the image codecs, the
# archive, description and hashing libraries. A reader starts for every
# import, and loading them costs each start.
#
#   cmake -DPROGRAM=path/to/modelreader -P CheckReaderLibraries.cmake
cmake_minimum_required(VERSION 3.25)

set(refused SDL2 epoxy curl png jpeg tiff OpenEXR archive tinyxml2 xxhash)
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the libraries ${PROGRAM} needs")
endif()
foreach(library IN LISTS refused)
  if(dynamic MATCHES "NEEDED[^\n]*\\[(lib${library}[^]\n]*)\\]")
    # Removed, so that the next build links it again and checks again.
    file(REMOVE ${PROGRAM})
    message(FATAL_ERROR "${PROGRAM} needs ${CMAKE_MATCH_1}: a unit it links shares an object file "
      "with units it does not use (src/CMakeLists.txt, reader_units)")
  endif()
endforeach()
