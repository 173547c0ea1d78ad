#pragma once

namespace vesk {

class AnimationWindow;

// For as long as it lives the scene shows its resting state to whoever
// writes it (a save, an undo snapshot): a live turntable's passing
// matrices are out of the way and come back afterwards.
class SceneAtRest
{
public:
    explicit SceneAtRest(AnimationWindow& turntable);
    ~SceneAtRest();
    SceneAtRest(const SceneAtRest&) = delete;
    SceneAtRest& operator=(const SceneAtRest&) = delete;

private:
    AnimationWindow& mTurntable;
};

} // namespace vesk
