#pragma once

namespace vesk {

class Control;

// How a widget tells its owner about an event: the owner fills in a static
// member named after the event and itself as user data. An empty handler
// means nobody listens.
struct ControlCallback {
    using Handler = void (*)(Control* sender, void* userData);

    Handler handler = nullptr;
    void* userData = nullptr;

    // Calls the handler, when there is one, with the sender and user data.
    void raise(Control* sender) const
    {
        if (handler)
            handler(sender, userData);
    }
};

} // namespace vesk
