# The environment of a headless machine, the one place that says what it is:
# SDL's offscreen driver, a window that counts as key (the offscreen driver
# never gives focus), software GL that draws on the calling thread, and no
# route to any proxy. Test programs set it for themselves at start
# (tests/support/TestMain.cpp), so a program run by hand behaves as under
# ctest; other ctest entries get it from ctest. Tools that a test starts
# inherit it.
#
# A rasteriser without threads of its own leaves LeakSanitizer's
# stop-the-world nothing half-started to trip over, and ctest already runs many
# test processes at once.
#
# Most of a test process's time would go to the software driver compiling the
# same shaders again, so every test process shares one shader cache in the
# build folder: the first to build a shader stores it, the rest load it.
set(CORVANE_TEST_ENVIRONMENT SDL_VIDEODRIVER=offscreen CORVANE_ALWAYS_KEY=1
  LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/mesa-shader-cache)
set(CORVANE_TEST_UNSET_ENVIRONMENT http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy FTP_PROXY
  all_proxy ALL_PROXY no_proxy NO_PROXY)

# Gives the named ctest entries that are not test programs (tools, replay
# drivers) the headless environment.
function(corvane_headless_tests)
  set(unset)
  foreach(name IN LISTS CORVANE_TEST_UNSET_ENVIRONMENT)
    list(APPEND unset ${name}=unset:)
  endforeach()
  set_tests_properties(${ARGN} PROPERTIES
    ENVIRONMENT "${CORVANE_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "${unset}")
endfunction()

# Hands both lists to a target's code as texts of space-separated items:
# CORVANE_TEST_ENVIRONMENT ("NAME=VALUE ...") and CORVANE_TEST_UNSET_ENVIRONMENT.
function(corvane_headless_definitions target)
  string(JOIN " " set ${CORVANE_TEST_ENVIRONMENT})
  string(JOIN " " unset ${CORVANE_TEST_UNSET_ENVIRONMENT})
  target_compile_definitions(${target} PRIVATE
    CORVANE_TEST_ENVIRONMENT="${set}" CORVANE_TEST_UNSET_ENVIRONMENT="${unset}")
endfunction()
