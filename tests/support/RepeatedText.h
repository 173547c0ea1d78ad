#pragma once

#include <cstddef>
#include <string>

namespace corvane_test {

// The text count times over, for inputs at and past a length limit.
std::string repeated(const std::string& text, size_t count);

} // namespace corvane_test
