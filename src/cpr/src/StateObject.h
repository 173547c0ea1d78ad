#pragma once

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

// What the three kinds of immutable state share: a copy of the description,
// packed once into a key so the device applies a state with one XOR against
// the key in force, and the life cycle. A state that is created again or
// destroyed leaves the device's stacks first (its entries fall back to the
// default state). State supplies:
//   static Desc prepare(const Desc&): the copy to store;
//   static Key pack(const Desc&): the key of a stored copy;
//   bool createDelegate(): the delegate's part of creation.
template <typename State, typename DescType, typename KeyType>
class StateObject
{
public:
    using Desc = DescType;
    using Key = KeyType;

    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) = delete;

    // Detaches first; false, with a report, for an invalid description.
    bool create(const Desc& desc)
    {
        detach();
        if (!desc.valid(true)) {
            CPR_REPORT("create", "invalid descriptor");
            return false;
        }
        mDesc = State::prepare(desc);
        mKey = State::pack(mDesc);
        if (!static_cast<State*>(this)->createDelegate()) {
            CPR_REPORT("create", "delegate creation failed");
            return false;
        }
        mCreated = true;
        return true;
    }

    bool isCreated() const { return mCreated; }
    Key getKey() const { return mKey; }
    const Desc& getDesc() const { return mDesc; }

protected:
    StateObject() = default;
    ~StateObject() = default;

    // Removes a created state from the device; each kind's destructor calls it.
    void detach()
    {
        if (mCreated)
            Render::detach(static_cast<State*>(this));
        mCreated = false;
    }

    Key mKey = 0;
    Desc mDesc;
    bool mCreated = false;
};

} // namespace cpr
