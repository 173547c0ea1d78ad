#include "corvane/editor/services/Preferences.h"

#include "corvane/platform/core/StringParse.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

namespace {

constexpr int32_t sTangentMethodCount = TangentGenerator::TANGENT_METHOD_3DSMAX + 1;

// The settings in file order, each read from the rest of its line. A value
// that is not accepted leaves the setting as it was.
struct Field
{
    const char* key;
    bool (*read)(Preferences& preferences, const std::string& value);
    void (*write)(const Preferences& preferences, std::string& out);
};

template <bool Preferences::*member>
bool readFlag(Preferences& preferences, const std::string& value)
{
    StringParse parse(value);
    int number = -1;
    parse >> number;
    if (number != 0 && number != 1)
        return false;
    preferences.*member = number == 1;
    return true;
}

template <bool Preferences::*member>
void writeFlag(const Preferences& preferences, std::string& out)
{
    out += preferences.*member ? "1" : "0";
}

bool readTangentMethod(Preferences& preferences, const std::string& value)
{
    StringParse parse(value);
    int32_t method = -1;
    parse >> method;
    if (method < 0 || method >= sTangentMethodCount)
        return false;
    preferences.defaultTangentMethod = method;
    return true;
}

void writeTangentMethod(const Preferences& preferences, std::string& out)
{
    out += std::to_string(preferences.defaultTangentMethod);
}

// An empty folder would put captures at the root of the file system.
bool readOutputDirectory(Preferences& preferences, const std::string& value)
{
    if (value.empty())
        return false;
    preferences.outputDirectory = value;
    return true;
}

void writeOutputDirectory(const Preferences& preferences, std::string& out)
{
    out += preferences.outputDirectory;
}

const Field sFields[] = {
    {"autoTextureReload", readFlag<&Preferences::autoTextureReload>, writeFlag<&Preferences::autoTextureReload>},
    {"updateCheck", readFlag<&Preferences::updateCheck>, writeFlag<&Preferences::updateCheck>},
    {"defaultWatermark", readFlag<&Preferences::defaultWatermark>, writeFlag<&Preferences::defaultWatermark>},
    {"defaultTangentMethod", readTangentMethod, writeTangentMethod},
    {"outputDirectory", readOutputDirectory, writeOutputDirectory},
};

} // namespace

Preferences::Preferences()
{
    setDefaults();
}

void Preferences::setDefaults()
{
    autoTextureReload = true;
    updateCheck = true;
    defaultWatermark = false;
    defaultTangentMethod = 0;
    outputDirectory.clear();
    FileSystem::getDesktopDirectory(outputDirectory);
}

bool Preferences::toString(std::string& out) const
{
    out.clear();
    for (const Field& field : sFields) {
        out += field.key;
        out += ' ';
        field.write(*this, out);
        out += "\r\n";
    }
    return true;
}

bool Preferences::fromString(const std::string& text, const char*)
{
    setDefaults();
    StringParse parse(text);
    for (;;) {
        std::string key;
        parse >> key;
        if (key.empty())
            return true;
        // The value is read from its own line only, so a line without one
        // never takes the next line's key as its value.
        std::string value;
        parse.readLine(value, 0);
        for (const Field& field : sFields) {
            if (key == field.key)
                field.read(*this, value);
        }
    }
}

} // namespace vesk
