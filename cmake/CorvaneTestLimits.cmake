# The time limit and the cost of every ctest entry, by one rule, read at
# configure time (entries that are not test programs: scripts, tools, the
# fuzz replays) and when ctest starts (a test program's entries,
# cmake/CorvaneTestSuites.cmake).
#
# What an entry needs is what it took in one run of a fresh tree on a busy
# machine (the table below), and never less than a process's start and a
# share of a second for each of its cases: an entry not in the table, a new
# test program's among them, is sized by its case count. Its limit is a few
# times that need, with room for one stop of the watchdog besides: the test
# main stops a case, set-up or tear-down that runs past its limit and ends
# the program (tests/support/CaseWatch), so an entry waits at most once for
# a hung case, and a hang is named before ctest cuts the entry off. No limit
# is below two minutes (a process's start on an overloaded machine) or above
# 45 minutes (a CI run has 90). The cost orders the entries: ctest starts the
# costliest first, so that the cores end together; the costs ctest measured
# in an earlier run of the same tree take their place
# (Testing/Temporary/CTestCostData.txt).

# The seconds a test case, a suite's set-up or tear-down may run before the
# test main stops it as hung and names it; an entry may give its cases more.
set(CORVANE_CASE_SECONDS 300)

set(CORVANE_ENTRY_START_SECONDS 5)
# Cases to a second of need.
set(CORVANE_ENTRY_CASES_A_SECOND 4)
set(CORVANE_ENTRY_NEED_TIMES 5)
set(CORVANE_ENTRY_LEAST_SECONDS 120)
set(CORVANE_ENTRY_MOST_SECONDS 2700)

# The longest entries' seconds. One row an entry: its name, its seconds.
set(CORVANE_ENTRY_COSTS
  editor.ScenarioUnderXvfb 165
  strict32.tests_render 128
  tools.renderRanges 114
  tools.render 114
  strict32.tests_material 108
  editor.EditorTest 107
  tools.renderBlocks 93
  tools.renderModel 81
  editor.MaterialWindowTest 63
  tools.EveryProgram/toolOptions 60
  editor.OutlineWindowTest 59
  editor.MainMenuFileTest 57
  editor.MainMenuEditTest 55
  editor.UpdateWindowTest 53
  editor.ViewportTest 52
  tools.imgconv 47
  tools.EveryTool/toolPaths 41
  strict32.tests_tools 41
  editor.MainMenuTest 38
  tools.meshimport 34
  editor.TurntableTest 31
  editor.SkyBoxBrowserTest 30
  editor.HistorySceneTest 30
  tools.matview 30
  editor.MainMenuShortcutTest 29
  editor.ScenarioInProcess 29
  # The replays, alone on a machine at a load of 50 on eight cores.
  fuzz_corpus.OBJFileFuzz 86
  fuzz_corpus.AssimpFormatsFuzz 60
  fuzz_corpus.SceneReaderFuzz 52
)

# Gives the entry its limit and cost: it runs the given number of cases,
# each of which the test main stops after case_seconds (0: an entry that is
# no test program, with no watchdog).
function(corvane_entry_limits name cases case_seconds)
  math(EXPR need "${CORVANE_ENTRY_START_SECONDS} + (${cases} + ${CORVANE_ENTRY_CASES_A_SECOND} - 1) \
/ ${CORVANE_ENTRY_CASES_A_SECOND}")
  list(FIND CORVANE_ENTRY_COSTS "${name}" row)
  if(row GREATER_EQUAL 0)
    math(EXPR row "${row} + 1")
    list(GET CORVANE_ENTRY_COSTS ${row} measured)
    if(measured GREATER need)
      set(need ${measured})
    endif()
  endif()
  math(EXPR limit "${CORVANE_ENTRY_NEED_TIMES} * ${need} + ${case_seconds}")
  if(limit LESS CORVANE_ENTRY_LEAST_SECONDS)
    set(limit ${CORVANE_ENTRY_LEAST_SECONDS})
  elseif(limit GREATER CORVANE_ENTRY_MOST_SECONDS)
    set(limit ${CORVANE_ENTRY_MOST_SECONDS})
  endif()
  set_tests_properties("${name}" PROPERTIES TIMEOUT ${limit} COST ${need})
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIMITED_ENTRIES "${name}")
endfunction()

# Fails the configure on an entry of the build that did not get its limit
# by the rule above (called once every folder has added its entries).
function(corvane_check_entry_limits)
  get_property(limited GLOBAL PROPERTY CORVANE_LIMITED_ENTRIES)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    get_property(entries DIRECTORY ${folder} PROPERTY TESTS)
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST limited)
        message(FATAL_ERROR "the ctest entry ${entry} (${folder}) has no limit: give it one with "
          "corvane_entry_limits (cmake/CorvaneTestLimits.cmake)")
      endif()
    endforeach()
  endwhile()
endfunction()
