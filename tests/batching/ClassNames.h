#pragma once

#include <set>
#include <string>
#include <vector>

// What a class's code finds in the class before any namespace: its
// members, its own name and its bases' names (as written, without
// namespaces), and, through the bases, theirs.
struct ClassNames
{
    std::set<std::string> members;
    std::vector<std::string> bases;
};
