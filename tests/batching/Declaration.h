#pragma once

#include <string>

// A name one file gives at namespace scope (or a macro it leaves defined).
struct Declaration
{
    // The name as the files' code finds it, without namespaces or arguments.
    std::string name;
    // A specialisation's template arguments as written ("<int>"); "<>"
    // where they are left to deduction or hold the template's parameters,
    // so that the specialisation may be any; empty for the name itself.
    std::string arguments;
    // The namespaces it stands in ("vesk::"; empty at file scope).
    std::string scope;
    // For a using-declaration, the namespace it names the name in, as
    // written ("vesk" for `using vesk::Image;`).
    std::string from;
    // The name with its namespaces and arguments, as reported.
    std::string scoped;
    std::string kind;
    // For what names the same thing in every file that spells it alike (an
    // alias, a declaration of what is defined outside the files), how it is
    // spelt; for a using-declaration, the name it names ("vesk::Image");
    // empty for a definition of the file's own.
    std::string target;
    // For a function that other files may declare and call (not static, not
    // in an anonymous namespace), its parameters' types ("(int,float&)"):
    // each declaration with the name and these is the same function; for
    // such a class, "class".
    std::string signature;
    int line;
};
