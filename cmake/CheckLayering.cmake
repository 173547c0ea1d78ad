# Reads the #include lines of every source under SOURCE_ROOT (the folder that
# holds cpr/ and corvane/) and names each include that breaks the layering:
#   - the render device (cpr/) includes nothing of the application (corvane/);
#   - a library includes only itself and those before it: cpr, platform, gui,
#     material, scene, render, editor, then the executable's own units (which
#     nothing includes) and toolsupport (tools and tests);
#   - a library kept in rooms keeps every source in one of them, and a room
#     includes only itself and the rooms before it in its library's table;
#   - OpenGL (<epoxy/...>) is included only by the device's opengl/*.cpp and
#     by the shell's context code, so the device's state shadow stays true.
#
#   cmake -DSOURCE_ROOT=src -P CheckLayering.cmake
#       fails, naming each file and include, when anything breaks the rules.
#   cmake -DSOURCE_ROOT=... -DEXPECTED=list.txt -P CheckLayering.cmake
#       passes only when the findings are exactly the lines of the list.
cmake_minimum_required(VERSION 3.25)

set(libraries cpr platform gui material scene render editor main toolsupport)
# The rooms of each library kept in rooms, in order.
set(rooms_platform core image services resource shell)
set(rooms_material frame substance fields core subroutines)
set(rooms_scene mesh import sky view objects)
set(rooms_editor history services widgets app)
set(gl_users "^cpr/src/opengl/[^/]+\\.cpp$" "^corvane/platform/shell/WindowShell\\.cpp$")

# The library of a path below the source root (a file or an include), or "".
function(library_of path out)
  if(path MATCHES "^cpr/")
    set(${out} cpr PARENT_SCOPE)
  elseif(path MATCHES "^corvane/([a-z]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^corvane/[^/]+$")
    # The executable's own units sit above the editor, which never reaches
    # back to the program that wires it into the shell.
    set(${out} main PARENT_SCOPE)
  elseif(path MATCHES "^toolsupport/")
    set(${out} toolsupport PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The room of a path in a library kept in rooms, or "" (also for a path
# directly in the library's folder).
function(room_of path library out)
  set(${out} "" PARENT_SCOPE)
  if(DEFINED rooms_${library} AND path MATCHES "^corvane/${library}/([a-z]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()

# Why `file` itself is misplaced, or "".
function(misplaced file out)
  set(${out} "" PARENT_SCOPE)
  library_of(${file} library)
  if(NOT DEFINED rooms_${library})
    return()
  endif()
  room_of(${file} ${library} room)
  list(FIND rooms_${library} "${room}" room_index)
  if(room_index LESS 0)
    string(REPLACE ";" " " table "${rooms_${library}}")
    set(${out} "library ${library} keeps its sources in its rooms: ${table}" PARENT_SCOPE)
  endif()
endfunction()

# Why including `include` from `file` breaks the layering, or "".
function(breach file include out)
  set(${out} "" PARENT_SCOPE)
  library_of(${file} from)
  library_of(${include} to)
  list(FIND libraries "${from}" from_index)
  list(FIND libraries "${to}" to_index)
  if(from STREQUAL "cpr" AND include MATCHES "^corvane/")
    set(${out} "the render device includes nothing of the application" PARENT_SCOPE)
  elseif(from_index GREATER_EQUAL 0 AND to_index GREATER from_index)
    set(${out} "library ${from} includes ${to}, which comes after it" PARENT_SCOPE)
  elseif(include MATCHES "^epoxy/")
    foreach(allowed IN LISTS gl_users)
      if(file MATCHES "${allowed}")
        return()
      endif()
    endforeach()
    set(${out} "OpenGL is included only by the device's opengl/*.cpp and the shell's context code" PARENT_SCOPE)
  elseif(from STREQUAL to AND DEFINED rooms_${from})
    room_of(${file} ${from} from_room)
    room_of(${include} ${to} to_room)
    list(FIND rooms_${from} "${from_room}" from_room_index)
    list(FIND rooms_${from} "${to_room}" to_room_index)
    if(from_room_index GREATER_EQUAL 0 AND to_room_index GREATER from_room_index)
      set(${out} "${from} room ${from_room} includes room ${to_room}, which comes after it" PARENT_SCOPE)
    endif()
  endif()
endfunction()

get_filename_component(root "${SOURCE_ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "layering: no source folder '${SOURCE_ROOT}'")
endif()
file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT sources)
set(findings)
foreach(file IN LISTS sources)
  misplaced(${file} reason)
  if(reason)
    list(APPEND findings "${file}: ${reason}")
  endif()
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(include ${CMAKE_MATCH_1})
    breach(${file} ${include} reason)
    if(reason)
      list(APPEND findings "${file}: #include ${include}: ${reason}")
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" expected)
  if(NOT findings STREQUAL expected)
    string(REPLACE ";" "\n  " found "${findings}")
    string(REPLACE ";" "\n  " wanted "${expected}")
    message(FATAL_ERROR "layering: found\n  ${found}\nexpected\n  ${wanted}")
  endif()
  list(LENGTH findings count)
  message("layering: the ${count} expected breaches were found")
  return()
endif()
if(findings)
  foreach(finding IN LISTS findings)
    message("layering: ${finding}")
  endforeach()
  list(LENGTH findings count)
  message(FATAL_ERROR "layering: ${count} includes break the layering")
endif()
list(LENGTH sources count)
message("layering: ${count} files keep the layering")
