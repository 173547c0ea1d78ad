#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane_test {

// Sets and clears environment variables for one test and puts every one
// back as it was when the object goes.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);
    // Sets the variable, or clears it for null.
    void assign(const std::string& name, const char* value);

private:
    void remember(const std::string& name);

    // Name, earlier value and whether there was one; restored in reverse order.
    struct Saved {
        std::string name;
        std::string value;
        bool present;
    };
    std::vector<Saved> mSaved;
};

} // namespace corvane_test
