# What `cmake --install` puts where, under the prefix (and DESTDIR, for a
# package):
#   bin/                  the program and the tools a user has use for,
#                         each under a name of the project's own
#                         (corvane-render for the build's render, ...)
#   lib/corvane/          the model reader, which only the program and the
#                         tools run, where a package keeps its private
#                         programs
#   share/corvane/        the data, found from bin/ as ../share/corvane, and
#                         the README that Help opens, with the pictures it
#                         shows (docs/)
#   share/applications/   the desktop entry, its Exec naming bin/corvane
#                         under the prefix (never under DESTDIR)
#   share/icons/hicolor/  the program's icon
#   share/mime/packages/  the scene file type
# The places are fixed: the program finds its data and its reader by how
# they lie from its own folder. Nothing of the tests, benchmarks, fuzz
# targets or developer tools is installed.
set(CORVANE_INSTALLED_TOOLS meshimport render scenedump skymake matview)
install(TARGETS corvane RUNTIME DESTINATION bin)
install(TARGETS modelreader RUNTIME DESTINATION lib/corvane)
foreach(tool ${CORVANE_INSTALLED_TOOLS})
  install(PROGRAMS $<TARGET_FILE:${tool}> DESTINATION bin RENAME corvane-${tool})
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data DESTINATION share/corvane PATTERN desktop EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/corvane)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION share/corvane)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/desktop/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/corvane-mime.xml DESTINATION share/mime/packages)

# The entry is written when the prefix is known, which `--prefix` may
# change at install time.
install(CODE "
  include(\"${CMAKE_SOURCE_DIR}/cmake/CorvaneDesktopEntry.cmake\")
  get_filename_component(corvane_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  corvane_write_desktop_entry(\"${CMAKE_SOURCE_DIR}/data/desktop/corvane.desktop\"
    \"\${corvane_prefix}/bin/corvane\" \"${CMAKE_BINARY_DIR}/corvane.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
    FILES \"${CMAKE_BINARY_DIR}/corvane.desktop\")
")

# An install in place brings the desktop's caches up to date, so that the
# file type is known and a scene opens with the program, as far as their
# tools are there. One into DESTDIR is a package's: the system's own
# triggers do it where the package is installed.
install(CODE [[
  function(corvane_refresh tool folder)
    find_program(refresher ${tool} NO_CACHE)
    if(refresher)
      execute_process(COMMAND "${refresher}" ${ARGN} "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
  endfunction()
  if("$ENV{DESTDIR}" STREQUAL "")
    corvane_refresh(update-mime-database share/mime)
    corvane_refresh(update-desktop-database share/applications)
    corvane_refresh(gtk-update-icon-cache share/icons/hicolor -q -t -f)
  endif()
]])
