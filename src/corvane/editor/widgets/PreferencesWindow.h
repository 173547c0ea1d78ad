#pragma once

#include <string>

#include "corvane/gui/AutoWindow.h"

namespace vesk {

class Preferences;

// The "Preferences" window: edits the editor's preferences record in place
// (every control is bound to a field, so a change takes effect at once),
// "Cancel" puts back what the record held when the window was shown, "OK"
// writes the record to the preferences file. Constructing it reads the file
// into the record, or writes the defaults when there is none; a file that
// does not read is left alone and the defaults apply. Without a per-user
// folder the record lives in memory only.
class PreferencesWindow : public AutoWindow
{
public:
    explicit PreferencesWindow(Preferences& preferences);

    void show();
    // The file the record is kept in; empty without a per-user folder.
    const std::string& getPath() const { return mPath; }

    static void onChangeOutputPath(Control* sender, void* userData);
    static void onCancel(Control* sender, void* userData);
    static void onOkay(Control* sender, void* userData);

private:
    void load();

    Preferences& mPreferences;
    std::string mPath;
    // The record's text when the window was last shown.
    std::string mSaved;
};

} // namespace vesk
