#pragma once

namespace vesk {

// Ends the process at once, as "Quit" does: no destructor and no static
// teardown runs (the editor and the GL objects it owns are never freed),
// only what was written to files and streams is flushed first. Tests
// install a handler that records the request instead.
class ProcessExit
{
public:
    using Handler = void (*)(int status);

    // Does not return unless a handler is installed.
    static void exit(int status);
    // Null puts the product's ending back.
    static void setHandler(Handler handler);

private:
    static Handler sHandler;
};

} // namespace vesk
