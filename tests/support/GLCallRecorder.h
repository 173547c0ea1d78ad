#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace corvane_test {

// Records the GL calls made while it exists, as texts like
// "glColorMask(1, 1, 1, 0)", and still makes them. libepoxy reaches each GL
// entry point through a function pointer; the recorder points the watched
// ones at recording functions and puts epoxy's back when it goes. Each
// recording function calls the driver's own entry point, taken from SDL: the
// pointer epoxy holds may still be its resolver, which would write over the
// recorder's pointer or call the recorder again forever.
//
// Needs a current context. One recorder at a time. The watched entry points
// are listed in GLCallRecorder.cpp; add any a test needs.
class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // The calls that action makes.
    template <typename Action>
    static std::vector<std::string> during(Action action)
    {
        GLCallRecorder recorder;
        action();
        return recorder.calls();
    }

    const std::vector<std::string>& calls() const { return mCalls; }
    // How many calls of the entry point with this name were recorded.
    size_t count(const std::string& name) const;
    void clear() { mCalls.clear(); }

    // The text a call is recorded as: integers in decimal, floats as %g,
    // pointers as "ptr" or "null".
    template <typename... Arguments>
    static std::string format(const char* name, Arguments... arguments)
    {
        std::string text = std::string(name) + "(";
        [[maybe_unused]] const char* separator = "";
        ((text += separator, text += describe(arguments), separator = ", "), ...);
        return text + ")";
    }

    // Called by the recording functions.
    static void record(std::string call);

private:
    template <typename T>
    static std::string describe(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return value ? "ptr" : "null";
        else if constexpr (std::is_floating_point_v<T>)
            return describeFloat(double(value));
        else if constexpr (std::is_signed_v<T>)
            return std::to_string(static_cast<long long>(value));
        else
            return std::to_string(static_cast<unsigned long long>(value));
    }
    static std::string describeFloat(double value);

    std::vector<std::string> mCalls;
};

} // namespace corvane_test
