#pragma once

#include <string>

namespace vesk {

class PartsLeftOut;

// Tells the user that a scene file was read in part, naming what was left
// out, and asks before a save replaces such a file: a document that lacks
// what its file still holds, saved over it out of habit, costs the parts a
// repair could have saved.
class ReadInPartBox
{
public:
    // What the user chose about the file the scene was read in part from.
    enum Choice { CHOICE_OTHER_NAME, CHOICE_REPLACE, CHOICE_CANCEL };

    // The box after the open: the file, then the parts named and counted.
    static void show(const std::string& path, const PartsLeftOut& parts);
    // The question before a save over the file. Its first button, which
    // Return takes, keeps the file.
    static Choice askBeforeReplacing(const std::string& path);
};

} // namespace vesk
