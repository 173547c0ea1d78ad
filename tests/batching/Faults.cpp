/*
 * Writes each fault to standard error in a compiler's error format and counts them for faultCount.
 */
#include "Faults.h"

#include <iostream>

namespace {

int sFaults = 0;

} // namespace

void fault(const std::string& file, int line, const std::string& message)
{
    std::cerr << file << ':' << line << ": error: " << message << '\n';
    ++sFaults;
}

int faultCount()
{
    return sFaults;
}
