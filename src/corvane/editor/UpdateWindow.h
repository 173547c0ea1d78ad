#pragma once

#include "corvane/gui/Control.h"

namespace vesk {

// The update and news window, which exists while an update check runs. The
// check itself comes later: until then the window asks nothing and reports
// itself finished after its first frame, so the editor lets it go.
class UpdateWindow : public Control
{
public:
    static constexpr float sWidth = 400.0f;
    static constexpr float sHeight = 300.0f;

    UpdateWindow();

    void animateSelf() override;
    bool finished() const { return mFinished; }

private:
    bool mFinished = false;
};

} // namespace vesk
