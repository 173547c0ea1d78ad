#pragma once

#include <climits>

#include "corvane/render/SceneRender.h"

namespace corvane_test {

// A scene renderer during one of whose renders the device refuses
// something for memory, as it may refuse a target or a pass partway
// through a capture: a small buffer asked for in that render is refused by
// the device's own check (no room left over the driver's reserve) or by
// the driver (GL_OUT_OF_MEMORY). Renders are counted from the last arm;
// the refusal comes once.
class RefusingSceneRender : public vesk::SceneRender
{
public:
    enum By { BY_CHECK, BY_DRIVER };

    RefusingSceneRender() : SceneRender(false) {}

    // The render numbered `refused` (from 0) from now on is refused.
    void arm(unsigned refused, By by);
    // The renders since the last arm.
    unsigned renders() const { return mRenders; }

    void render(const vesk::SceneRenderOptions& options, const vesk::Scene& scene) override;

private:
    unsigned mRenders = 0;
    unsigned mRefused = UINT_MAX;
    By mBy = BY_CHECK;
};

} // namespace corvane_test
