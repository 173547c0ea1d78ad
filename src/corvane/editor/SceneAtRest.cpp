/*
 * Rests the turntable for this object's lifetime: the constructor rests it and the destructor
 * resumes it.
 */
#include "corvane/editor/SceneAtRest.h"

#include "corvane/editor/AnimationWindow.h"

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
