/*
 * Records each variable's state before changing it, and the destructor replays the records, newest
 * first.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace corvane_test {

ScopedEnvironment::~ScopedEnvironment()
{
    // Going newest first matters when a name changes twice: the last record replayed is the
    // earliest one, so the variable ends as it was before the object.
    for (auto saved = mSaved.rbegin(); saved != mSaved.rend(); ++saved) {
        if (saved->present)
            setenv(saved->name.c_str(), saved->value.c_str(), 1);
        else
            unsetenv(saved->name.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value)
{
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name)
{
    remember(name);
    unsetenv(name.c_str());
}

void ScopedEnvironment::assign(const std::string& name, const char* value)
{
    if (value)
        set(name, value);
    else
        unset(name);
}

void ScopedEnvironment::remember(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    // The flag keeps an unset variable apart from one set to an empty string.
    mSaved.push_back({name, value ? value : "", value != nullptr});
}

} // namespace corvane_test
