# Writes the program's desktop entry: the entry of data/desktop, its Exec
# naming the program it is given by its absolute path. Both the install
# (for the installed program) and desktop.sh (for a build's program, for one
# user) write it here, so that a path holding a blank or another character
# the desktop entry format reserves is quoted as that format asks.
#
# As a script:
#   cmake -DENTRY=data/desktop/corvane.desktop -DPROGRAM=/abs/corvane -DOUTPUT=FILE
#         -P cmake/CorvaneDesktopEntry.cmake

# The Exec line for the program, opening the one file it is given.
function(corvane_desktop_exec program result)
  if(NOT IS_ABSOLUTE "${program}")
    message(FATAL_ERROR "the desktop entry names the program by its absolute path, not '${program}'")
  endif()
  # A line break or a tab has no way into a desktop entry's Exec.
  if(program MATCHES "[\n\r\t]")
    message(FATAL_ERROR "the program's path holds a line break or a tab: '${program}'")
  endif()
  # Field codes start with '%': a literal one is doubled.
  string(REPLACE "%" "%%" argument "${program}")
  # A reserved character asks for the argument quoted, with '"', '`', '$'
  # and '\' escaped inside the quotes; the entry's own string escapes then
  # double every backslash.
  if(argument MATCHES "[ \"'\\<>~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  set(${result} "Exec=${argument} %f" PARENT_SCOPE)
endfunction()

# The entry of the template with its Exec line for the program.
function(corvane_write_desktop_entry template program output)
  file(READ "${template}" entry)
  corvane_desktop_exec("${program}" exec)
  # The template's Exec line is replaced as text: the path is no pattern.
  string(FIND "${entry}" "\nExec=" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${template} holds no Exec line")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${entry}" ${start} -1 rest)
  string(FIND "${rest}" "\n" length)
  string(SUBSTRING "${entry}" 0 ${start} before)
  string(SUBSTRING "${rest}" ${length} -1 after)
  file(WRITE "${output}" "${before}${exec}${after}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  corvane_write_desktop_entry("${ENTRY}" "${PROGRAM}" "${OUTPUT}")
endif()
