/*
 * Rests the turntable's scene on construction and resumes it on destruction, tying both calls to
 * one scope.
 */
#include "corvane/editor/app/SceneAtRest.h"

#include "corvane/editor/app/AnimationWindow.h"

namespace vesk {

SceneAtRest::SceneAtRest(AnimationWindow& turntable) : mTurntable(turntable)
{
    mTurntable.restScene();
}

SceneAtRest::~SceneAtRest()
{
    mTurntable.resumeScene();
}

} // namespace vesk
