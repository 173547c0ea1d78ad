#pragma once

#include <functional>
#include <string>
#include <vector>

#include "corvane/gui/Control.h"

namespace corvane_test {

// A control that writes every virtual event it receives into a shared log
// as "name event arguments", answers the questions dispatch asks as told,
// and then runs an optional action (a test's handler, which may remove
// controls). The per-frame calls (shortcut check, animation) are logged
// only when asked, so ordinary logs stay short.
class RecordingControl : public vesk::Control
{
public:
    using Log = std::vector<std::string>;
    using Action = std::function<void(const std::string& event)>;

    RecordingControl(const char* name, Log& log, float x0, float y0, float x1, float y1);
    ~RecordingControl() override;

    bool mTakesTabFocus = false;
    bool mStealsDrag = false;
    bool mTakesKeys = false;
    bool mTakesWheel = false;
    bool mTakesDrops = false;
    bool mLogsFrameCalls = false;
    Action mAction;

    void animateSelf() override;
    bool acceptsTabFocus() const override { return mTakesTabFocus; }
    bool stealsMouseDrag() const override { return mStealsDrag; }
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    void mouseMove(float x, float y, float dx, float dy) override;
    bool focusedInputKey(vesk::Input::Key key, const vesk::Input& input) override;
    void focusedInputText(const char* text) override;
    bool scrollWheel(float delta) override;
    bool dropFile(const char* path, float x, float y) override;
    void checkShortcutSelf(const vesk::Input& input) override;
    void setFocused(bool focused) override;
    void setMouseOver(bool mouseOver) override;

    // How many recording controls exist: 0 after a test means none leaked.
    static int sLive;

private:
    void record(const std::string& event, const std::string& arguments);

    std::string mName;
    Log& mLog;
};

} // namespace corvane_test
