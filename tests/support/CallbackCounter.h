#pragma once

#include <functional>

#include "corvane/gui/ControlCallback.h"

namespace corvane_test {

// Listens on a widget's callback: counts the events, keeps the last sender
// and then runs an optional action (which may change or remove controls).
struct CallbackCounter {
    int count = 0;
    vesk::Control* sender = nullptr;
    std::function<void()> action;

    void listen(vesk::ControlCallback& callback)
    {
        callback.handler = [](vesk::Control* from, void* userData) {
            CallbackCounter& counter = *static_cast<CallbackCounter*>(userData);
            ++counter.count;
            counter.sender = from;
            if (counter.action)
                counter.action();
        };
        callback.userData = this;
    }
};

} // namespace corvane_test
