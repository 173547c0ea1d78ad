#pragma once

#include <string>

namespace corvane_test {

class TempFolder;

// For tools that make checked-in files: compares every file made into the
// folder and its sub-folders byte for byte with its twin under checkedIn
// (a path ending in "/"), failing the test for each that differs, and
// returns how many files were made.
int compareWithCheckedIn(const TempFolder& folder, const std::string& checkedIn);

} // namespace corvane_test
