#pragma once

#include <string>

// Where a file's code uses a name it may find at namespace scope.
struct Use
{
    // The template arguments written after it ("<int>"; empty for none).
    std::string arguments;
    // What qualifies it: empty for nothing, "::" for the global namespace,
    // else the word before its `::` ("vesk" in `vesk::Image`).
    std::string qualifier;
    // The namespaces its code is looked up from ("vesk::"; empty at file
    // scope); a member defined outside its class is looked up from there.
    std::string scope;
    // Whether it is called with arguments other than literals, so that the
    // namespaces of their types are searched for it too.
    bool call;
    // Whether a using-declaration in its function names it, so that only
    // the namespaces of a call's arguments are searched for it besides.
    bool shadowed;
    // The class whose members are searched first (a fixture's, for a
    // test's body; the class of a member defined outside it), where the
    // file cannot tell whether it holds the name.
    std::string memberOf;
    int line;
};
