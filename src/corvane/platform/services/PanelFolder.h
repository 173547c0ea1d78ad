#pragma once

#include <string>

namespace vesk {

// The folder a file panel opens in: the folder of the open scene (the
// project folder), else the last folder the user chose a file or a folder
// in, else the folder the program was started in; the first of them that
// is a folder that stands. Never the program's working folder as such,
// which is its data folder once it has moved there.
class PanelFolder
{
public:
    // The folder the program was started in, noted before it moves to its
    // data folder.
    static void setStartFolder(const std::string& folder);
    // What the user chose in a panel: a file (its folder counts) or a
    // folder.
    static void noteChosenFile(const std::string& path);
    static void noteChosenFolder(const std::string& folder);
    // "" when none of the three stands.
    static std::string get();
    // Forgets the start folder and the user's last choice.
    static void forget();

private:
    static std::string& startFolder();
    static std::string& chosenFolder();
};

} // namespace vesk
