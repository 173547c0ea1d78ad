#include "corvane/platform/services/ZenityLocale.h"

#include "corvane/platform/core/Utf8.h"

namespace vesk {

namespace {

// A locale in every glibc since 2.35, whatever else is installed.
constexpr const char* UTF8_LOCALE = "LC_ALL=C.UTF-8";

} // namespace

std::vector<std::string> ZenityLocale::environment()
{
    // In any other character set zenity refuses an argument it cannot
    // convert (status 255) and prints a chosen path with '?' for each
    // letter it cannot hold, naming a file that is not there. The locale
    // the program's environment names is kept when it is a UTF-8 one that
    // exists: zenity then speaks the user's language.
    return Utf8::environmentLocaleIsUtf8() ? std::vector<std::string>() : std::vector<std::string>{UTF8_LOCALE};
}

} // namespace vesk
