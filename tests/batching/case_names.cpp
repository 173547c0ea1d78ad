// Checks, before a test program's case files compile, that no batch can
// change what one of them means. The case files compile in batches: each
// batch is one unit that includes several files in turn, and where its
// boundaries fall moves as files come and go. Inside a batch, whatever one
// file leaves at namespace scope is seen by the files after it: a name it
// declares, itself or through a header of the test tree it includes,
// clashes with another file's or, worse, joins it as an overload or a
// better match and quietly takes calls meant for another; a macro left
// defined rewrites the files after it; a using-directive changes their
// lookup. So among the given files (one program's batched case files):
// - a name declared at namespace scope (a function or overload set, a
//   variable or constant, an alias or using-declaration, a class, template
//   or specialisation, an enumerator, a header's macro) may be declared by
//   another file in the same namespace, or used by it where lookup could
//   find it, only where that file sees the same alone (NameClashes);
// - every macro a case file defines is undefined again before its end;
// - no using-directive stands outside a function.
// This reads names, not types: it splits each file into tokens and follows
// its namespace-scope declarations and the blocks, parameters and classes
// of its code, so it runs in a moment before anything compiles. It reads
// the headers of the test tree, not the product's or the system's.
//   case_names [-IDIR]... [--tree DIR] [--include HEADER]... CASE_FILE...
//     -IDIR             where included headers are looked for, in order,
//                       after the including file's folder
//     --tree DIR        the headers under DIR are read with the files that
//                       include them
//     --include HEADER  a header every case file includes first
//   It names each fault with its file and line, and ends with status 1 when
//   there is one.
#include "CaseFiles.h"
#include "Faults.h"
#include "NameClashes.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> searchDirs;
    std::string tree;
    std::vector<std::string> forced;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, 2, "-I") == 0)
            searchDirs.push_back(argument.substr(2));
        else if (argument == "--tree" && i + 1 < argc)
            tree = argv[++i];
        else if (argument == "--include" && i + 1 < argc)
            forced.push_back(argv[++i]);
        else
            files.push_back(argument);
    }
    CaseFiles cases(searchDirs, tree, forced);
    for (const std::string& file : files)
        cases.add(file);
    NameClashes(cases.cases()).report();
    return faultCount() == 0 ? 0 : 1;
}
