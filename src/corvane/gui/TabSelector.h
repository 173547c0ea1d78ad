#pragma once

#include <string>
#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A row of equal-width tabs, one of them selected. A left press on a tab
// selects it and raises the event (also for the tab already selected);
// selectTab from code changes the selection quietly.
class TabSelector : public Control
{
public:
    struct Tab {
        std::string label;
    };

    TabSelector();
    ~TabSelector() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;

    // A null label adds no tab.
    void addTab(const char* label);
    // False, and nothing changes, out of range; never raises the event.
    bool selectTab(int i);
    int getSelectedTab() const { return mSelectedTab; }

    ControlCallback mCallback;

private:
    std::vector<Tab> mTabs;
    int mSelectedTab = 0;
    SmartReference<TextureResource> mTexture;
    SmartReference<TextureResource> mSelectedTexture;
};

} // namespace vesk
