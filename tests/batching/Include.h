#pragma once

#include <string>

// An #include directive: the header as written, whether in angle brackets,
// and its line.
struct Include
{
    std::string path;
    bool angled;
    int line;
};
