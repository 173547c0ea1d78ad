#pragma once

#include <type_traits>

#include "cpr/src/ErrorCallback.h"

namespace cpr {

class RasterState;

// One of the device's stacks of immutable states (blend, raster or
// depth-stencil). Entry 0 is the default state; the top is the state in
// force. Applying a state XORs its key with the key last applied to GL, and
// the state's delegate issues only the groups of GL calls whose bits differ,
// so a state equal to the one in force costs no GL call. The raster stack
// can also apply its states with key bits turned round (setFlip). The stack
// holds pointers: the caller keeps every pushed state alive, and a state's
// create and destructor detach it.
template <typename State>
class StateStack
{
public:
    using Key = typename State::Key;
    static constexpr int sCapacity = 8;

    // kind names the states in reports, e.g. "blend state".
    explicit StateStack(const char* kind) : mKind(kind) {}

    // Creates the default state and applies it in full.
    void init()
    {
        mDefault.create(typename State::Desc());
        mEntries[0] = &mDefault;
        mDepth = 1;
        // Against its complement every bit of the key differs.
        mCurrentKey = ~mDefault.getKey();
        apply(mDefault);
    }

    // Null, or a state that is not created, stands for the default state.
    void set(const State* state)
    {
        mEntries[mDepth - 1] = resolve(state);
        apply(top());
    }

    // A push onto a full stack is reported and changes nothing.
    void push(const State* state, const char* function)
    {
        if (mDepth == sCapacity) {
            CPR_REPORT_ARGS(function, "the %s stack is full (%i entries)", mKind, sCapacity);
            return;
        }
        mEntries[mDepth++] = resolve(state);
        apply(top());
    }

    // A pop of the default state is reported and changes nothing.
    void pop(const char* function)
    {
        if (mDepth == 1) {
            CPR_REPORT_ARGS(function, "cannot pop the default %s", mKind);
            return;
        }
        --mDepth;
        apply(top());
    }

    // Every entry that refers to object falls back to the default state,
    // which is applied when it becomes the top. True when any entry did.
    bool detach(const void* object)
    {
        bool found = false;
        for (int entry = 0; entry < mDepth; ++entry) {
            if (mEntries[entry] == object) {
                mEntries[entry] = &mDefault;
                found = true;
            }
        }
        if (found)
            apply(top());
        return found;
    }

    // The raster stack only: from now on every state is applied with these
    // key bits turned round, the top at once; the entries stay. Drawing
    // through a transform that mirrors turns the winding bit, so its faces
    // keep their facing. An equal flip costs no GL call.
    void setFlip(Key flip)
    {
        static_assert(std::is_same_v<State, RasterState>, "only raster states are applied flipped");
        if (flip == mFlip)
            return;
        mFlip = flip;
        apply(top());
    }

    const State& top() const { return *mEntries[mDepth - 1]; }
    const State& getDefault() const { return mDefault; }

private:
    const State* resolve(const State* state) const
    {
        return state && state->isCreated() ? state : &mDefault;
    }

    void apply(const State& state)
    {
        const Key key = state.getKey() ^ mFlip;
        if constexpr (std::is_same_v<State, RasterState>)
            state.apply(key ^ mCurrentKey, mFlip);
        else
            state.apply(key ^ mCurrentKey);
        mCurrentKey = key;
    }

    const char* mKind;
    State mDefault;
    int mDepth = 0;
    Key mCurrentKey = 0;
    Key mFlip = 0;
    const State* mEntries[sCapacity] = {};
};

} // namespace cpr
