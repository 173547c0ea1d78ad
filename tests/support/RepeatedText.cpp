/*
 * Appends the text count times; a count of 0 or an empty text gives an empty string.
 */
#include "support/RepeatedText.h"

namespace corvane_test {

std::string repeated(const std::string& text, size_t count)
{
    std::string all;
    for (size_t i = 0; i < count; ++i)
        all += text;
    return all;
}

} // namespace corvane_test
