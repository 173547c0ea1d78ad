#include <gtest/gtest.h>

#include "corvane/scene/import/ImportLibraryLog.h"

#include <assimp/DefaultLogger.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace vesk {
namespace {

using Severity = Assimp::Logger::ErrorSeverity;

// A message the library gives at a severity, as its own code does.
void say(Severity severity, const std::string& message)
{
    Assimp::Logger* logger = Assimp::DefaultLogger::get();
    switch (severity) {
    case Assimp::Logger::Debugging:
        logger->debug(message.c_str());
        break;
    case Assimp::Logger::Info:
        logger->info(message.c_str());
        break;
    case Assimp::Logger::Warn:
        logger->warn(message.c_str());
        break;
    case Assimp::Logger::Err:
        logger->error(message.c_str());
        break;
    }
}

struct Message
{
    Severity severity;
    std::string text;
};

// The text on so many lines.
std::string lines(const std::string& text, size_t count)
{
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += text + "\n";
    return lines;
}

std::vector<Message> repeated(Severity severity, const std::string& text, size_t count)
{
    return std::vector<Message>(count, Message{severity, text});
}

// Of what the library says, its warnings and errors are kept by their
// severity alone, whatever they say, each on a line of its own; at most 16
// lines and 2048 bytes of them, the rest counted in one line.
TEST(ImportLibraryLog, KeepsTheLibrarysWarningsAndErrorsBoundedALineEach)
{
    const std::string kilobyte(1000, 'k');
    const struct {
        const char* what;
        std::vector<Message> said;
        std::string words;
    } cases[] = {
        {"nothing", {}, ""},
        {"debug and information only",
         {{Assimp::Logger::Debugging, "Collada: reading"}, {Assimp::Logger::Info, "Load /x.dae"}},
         ""},
        {"a warning and an error among information",
         {{Assimp::Logger::Info, "Load /x.dae"},
          {Assimp::Logger::Warn, "Collada: Unable to resolve effect"},
          {Assimp::Logger::Err, "FBX: ignoring empty geometry"}},
         "Collada: Unable to resolve effect\nFBX: ignoring empty geometry\n"},
        {"a name with line breaks and controls from the file",
         {{Assimp::Logger::Warn, "node 'a\nmodel x imported\r\x1b[2J' skipped\n"}},
         "node 'a model x imported  [2J' skipped\n"},
        {"a blank warning", {{Assimp::Logger::Warn, " \n"}}, ""},
        {"more lines than are kept", repeated(Assimp::Logger::Warn, "w", 20),
         lines("w", 16) + "4 more of the import library's words left out\n"},
        {"more bytes than are kept", repeated(Assimp::Logger::Err, kilobyte, 3),
         lines(kilobyte, 2) + "1 more of the import library's words left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportLibraryLog log;
        for (const Message& message : c.said)
            say(message.severity, message.text);
        EXPECT_EQ(log.words(), c.words);
    }
}

// A hostile file may make the library say the same thing without end: what
// is kept stays within its bounds.
TEST(ImportLibraryLog, AFloodOfWordsKeepsItsBounds)
{
    const ImportLibraryLog log;
    for (int i = 0; i < 100000; ++i)
        say(Assimp::Logger::Warn, "FBX: skipping unsupported node " + std::to_string(i));
    const std::string words = log.words();
    EXPECT_LE(words.size(), ImportLibraryLog::sMaxBytes + 64);
    EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), long(ImportLibraryLog::sMaxLines) + 1);
    EXPECT_NE(words.find("\n99984 more of the import library's words left out\n"), std::string::npos) << words;
}

// The log is the library's only while it lives: after it the library's
// messages go nowhere, and a new log starts empty.
TEST(ImportLibraryLog, IsTheLibrarysLoggerOnlyWhileItLives)
{
    {
        const ImportLibraryLog first;
        say(Assimp::Logger::Warn, "said to the first");
        EXPECT_FALSE(Assimp::DefaultLogger::isNullLogger());
    }
    EXPECT_TRUE(Assimp::DefaultLogger::isNullLogger());
    say(Assimp::Logger::Warn, "said to nobody");
    const ImportLibraryLog second;
    EXPECT_EQ(second.words(), "");
}

} // namespace
} // namespace vesk
