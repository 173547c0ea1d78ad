# Read by ctest after the editor's test cases are found (see CMakeLists.txt).
set_tests_properties(editor.ScenarioInProcess.OneUsersSessionFromStartToCapture PROPERTIES TIMEOUT 3600)
