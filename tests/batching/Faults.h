#pragma once

#include <string>

// The faults the batches' check finds, each named with its file and line as
// a compiler names an error.
void fault(const std::string& file, int line, const std::string& message);

// How many faults have been named.
int faultCount();
