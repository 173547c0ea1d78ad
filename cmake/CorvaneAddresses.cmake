# The web addresses the application reaches, set at build time and kept here
# only: the update check's host and the help pages. The project runs no
# server and owns no pages, so each is empty by default and the feature it
# serves then goes nowhere. A default naming a host the project does not own
# would let whoever holds that name put pictures and links in front of users.
# Only https is accepted: the update check fetches from the host over https
# on port 443, and each page address must start with "https://".
set(CORVANE_UPDATE_HOST "" CACHE STRING
  "Host name the update check asks over https, without scheme, port or path (empty: no check)")
set(CORVANE_TUTORIALS_URL "" CACHE STRING "https address of the tutorials page (empty: none)")
set(CORVANE_SUPPORT_URL "" CACHE STRING "https address of the support page (empty: none)")

if(NOT CORVANE_UPDATE_HOST MATCHES "^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)?$")
  message(FATAL_ERROR "CORVANE_UPDATE_HOST must be a plain host name, without scheme, port or path: "
    "'${CORVANE_UPDATE_HOST}'")
endif()
foreach(address IN ITEMS CORVANE_TUTORIALS_URL CORVANE_SUPPORT_URL)
  string(LENGTH "${${address}}" length)
  # Characters that need no quoting in a compiler's command line either.
  if(NOT "${${address}}" MATCHES "^(https://[A-Za-z0-9._~:/?#@!&*+,=%-]+)?$" OR length GREATER 2048)
    message(FATAL_ERROR "${address} must be empty or an https:// address of at most 2048 characters: "
      "'${${address}}'")
  endif()
endforeach()

# Hands the addresses to the one source that gives them out, so that changing
# one rebuilds that file alone.
function(corvane_web_addresses source)
  set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS
    "CORVANE_UPDATE_HOST=\"${CORVANE_UPDATE_HOST}\";CORVANE_TUTORIALS_URL=\"${CORVANE_TUTORIALS_URL}\";CORVANE_SUPPORT_URL=\"${CORVANE_SUPPORT_URL}\"")
endfunction()
