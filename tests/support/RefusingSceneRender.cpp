/*
 * Counts renders since `arm`, and on the armed one asks the device for a small buffer while a
 * refusal is in force, expecting the request to fail. Then it runs the base render in every case.
 * The `NoDeviceRoom` or `DriverRefusal` guard lives only inside its block, so it ends before
 * `SceneRender::render` is called.
 */
#include "support/RefusingSceneRender.h"

#include <gtest/gtest.h>

#include "cpr/src/Buffer.h"
#include "support/DriverRefusal.h"
#include "support/NoDeviceRoom.h"

namespace corvane_test {

namespace {

// A buffer the device is asked for; false when it was refused.
bool askForBuffer()
{
    // Six floats, 24 bytes, keep the request small.
    static const float positions[] = {-1, -1, 3, -1, -1, 3};
    cpr::BufferDesc desc;
    desc.data = positions;
    desc.size = sizeof(positions);
    return cpr::Buffer().create(desc);
}

} // namespace

void RefusingSceneRender::arm(unsigned refused, By by)
{
    mRenders = 0;
    mRefused = refused;
    mBy = by;
}

void RefusingSceneRender::render(const vesk::SceneRenderOptions& options, const vesk::Scene& scene)
{
    // The count is compared before it rises, so `arm(0, ...)` refuses the first render after
    // arming; the default `UINT_MAX` is never reached by one counter in practice.
    if (mRenders++ == mRefused) {
        if (mBy == BY_CHECK) {
            const NoDeviceRoom noRoom;
            EXPECT_FALSE(askForBuffer()) << "the device's check let the buffer through";
        } else {
            const DriverRefusal refusal(DriverRefusal::STEP_ALLOCATE, 0, DriverRefusal::sOutOfMemory, 1);
            EXPECT_FALSE(askForBuffer()) << "the driver's refusal did not reach the device";
        }
    }
    SceneRender::render(options, scene);
}

} // namespace corvane_test
