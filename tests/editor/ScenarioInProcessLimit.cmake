# Read by ctest after the editor's test suites are found (see CMakeLists.txt).
set_tests_properties(editor.ScenarioInProcess PROPERTIES TIMEOUT 3600)
