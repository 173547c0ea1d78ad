#pragma once

#include <string>

#include "corvane/editor/widgets/SkyBoxThumbnailCache.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class Editor;
class TextBox;

// The "Sky Browser": the sky files of one folder as a grid of previews,
// three to a row; a click on one makes it the scene's sky. It also opens
// any sky file, saves the scene's sky, and changes and re-lists the
// folder. One browser serves the whole run.
class SkyBoxBrowser : public AutoWindow
{
public:
    // The browser, made on the first call.
    static SmartReference<SkyBoxBrowser> allocInstance(Editor* editor);
    // Null before allocInstance and after freeInstance.
    static SkyBoxBrowser* getInstance();
    // Lets go of the browser (its editor is going).
    static void freeInstance();

    // Showing the browser lists its folder again.
    void setHidden(bool hidden) override;
    void refresh();

    static void onOpen(Control* sender, void* userData);
    static void onSave(Control* sender, void* userData);
    static void onClose(Control* sender, void* userData);
    static void onRefreshDir(Control* sender, void* userData);
    static void onChangeDir(Control* sender, void* userData);

    AutoWindow& getGrid() { return *mGrid; }
    std::string mFolder;

private:
    explicit SkyBoxBrowser(Editor* editor);

    Editor* mEditor;
    AutoWindow* mGrid = nullptr;
    TextBox* mFolderBox = nullptr;
    SkyBoxThumbnailCache mThumbnails;
};

} // namespace vesk
