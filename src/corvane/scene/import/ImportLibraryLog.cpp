#include "corvane/scene/import/ImportLibraryLog.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Logger.hpp>

#include <cstring>

namespace vesk {

// The library's logger interface, passing on its warnings and errors by
// their severity, whatever they say.
class ImportLibraryLog::Listener final : public Assimp::Logger
{
public:
    explicit Listener(ImportLibraryLog& log) : mLog(log) {}

    // Nothing is written anywhere but to the log that made this listener.
    bool attachStream(Assimp::LogStream*, unsigned int) override { return false; }
    bool detachStream(Assimp::LogStream*, unsigned int) override { return false; }

private:
    void OnDebug(const char*) override {}
    void OnVerboseDebug(const char*) override {}
    void OnInfo(const char*) override {}
    void OnWarn(const char* message) override { mLog.keep(message); }
    void OnError(const char* message) override { mLog.keep(message); }

    ImportLibraryLog& mLog;
};

ImportLibraryLog::ImportLibraryLog()
{
    // The library owns its logger and deletes it when it is replaced.
    Assimp::DefaultLogger::set(new Listener(*this));
}

ImportLibraryLog::~ImportLibraryLog()
{
    Assimp::DefaultLogger::kill();
}

void ImportLibraryLog::keep(const char* message)
{
    size_t length = message ? strnlen(message, sMaxBytes) : 0;
    // The library may end a message with its own line break.
    while (length > 0 && static_cast<unsigned char>(message[length - 1]) <= ' ')
        --length;
    if (length == 0)
        return;
    if (mLines == sMaxLines || length >= sMaxBytes - mBytes) {
        ++mLeftOut;
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        mText[mBytes++] = c < ' ' || c == 0x7f ? ' ' : char(c);
    }
    mText[mBytes++] = '\n';
    ++mLines;
}

std::string ImportLibraryLog::words() const
{
    std::string words(mText, mBytes);
    if (mLeftOut != 0)
        words += std::to_string(mLeftOut) + " more of the import library's words left out\n";
    return words;
}

} // namespace vesk
