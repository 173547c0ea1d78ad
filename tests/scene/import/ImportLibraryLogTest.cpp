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

std::vector<Message> saidAgain(Severity severity, const std::string& text, size_t count)
{
    return std::vector<Message>(count, Message{severity, text});
}

// A different word for every number, spelled in letters alone: words that
// differ only in their figures are kept as one.
std::string word(size_t number)
{
    std::string word;
    do {
        word += char('a' + number % 26);
        number /= 26;
    } while (number != 0);
    return word;
}

// So many different warnings, each made by make from its number.
std::vector<Message> different(size_t count, std::string (*make)(size_t))
{
    std::vector<Message> said;
    for (size_t i = 0; i < count; ++i)
        said.push_back({Assimp::Logger::Warn, make(i)});
    return said;
}

std::string kilobyteOf(size_t number)
{
    return std::string(1000, char('k' + number));
}

// What the library said, and the words a log keeps of it.
struct Said
{
    const char* what;
    std::vector<Message> said;
    std::string words;
};

void expectWords(const std::vector<Said>& cases)
{
    for (const Said& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportLibraryLog log;
        for (const Message& message : c.said)
            say(message.severity, message.text);
        EXPECT_EQ(log.words(), c.words);
    }
}

// Of what the library says, its warnings and errors are kept by their
// severity alone, whatever they say, each on a line of its own; at most 16
// different lines and 2048 bytes of them, the rest counted in one line.
TEST(ImportLibraryLog, KeepsTheLibrarysWarningsAndErrorsBoundedALineEach)
{
    expectWords({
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
        {"more lines than are kept", different(20, word),
         "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\n4 more of the import library's words left out\n"},
        {"more bytes than are kept", different(3, kilobyteOf),
         kilobyteOf(0) + "\n" + kilobyteOf(1) + "\n1 more of the import library's words left out\n"},
    });
}

// A line the library says again is kept once, with how often it was said,
// wherever the repeats fall; one said again with other numbers (a vertex's
// index, a sum) is the same line, and its count says that its numbers
// differed. So sixteen lines hold sixteen different things: a repeat of a
// kept line is counted there, never left out.
TEST(ImportLibraryLog, ALineSaidAgainIsKeptOnceWithItsCount)
{
    const std::string tcb = "3DS: Skipping TCB animation info";
    const std::string dxf = "DXF: invalid vertex index, indices are one-based.";
    const auto bone = [](size_t vertex) {
        return "Validation warning: aiMesh::mVertices[" + std::to_string(vertex) +
               "]: bone weight sum != 1.0 (sum is 1." + std::to_string(86919 + 4711 * vertex) + ")";
    };
    std::vector<Message> bones;
    for (size_t vertex = 9; vertex < 25; ++vertex)
        bones.push_back({Assimp::Logger::Warn, bone(vertex)});
    std::vector<Message> interleaved;
    for (size_t i = 0; i < 5; ++i)
        interleaved.push_back({i % 2 ? Assimp::Logger::Err : Assimp::Logger::Warn, i < 3 ? "first" : "second"});
    std::vector<Message> crowded = different(16, word);
    for (const Message& message : saidAgain(Assimp::Logger::Warn, "p", 5))
        crowded.push_back(message);
    crowded.push_back({Assimp::Logger::Warn, "q"});
    expectWords({
        {"said 86 times", saidAgain(Assimp::Logger::Warn, tcb, 86), tcb + " (86 times)\n"},
        {"twice, as a warning and as an error", {{Assimp::Logger::Warn, dxf}, {Assimp::Logger::Err, dxf}},
         dxf + " (2 times)\n"},
        {"repeats among others", interleaved, "first (3 times)\nsecond (2 times)\n"},
        {"with other numbers each time", bones, bone(9) + " (16 times, numbers differing)\n"},
        {"with the same numbers", saidAgain(Assimp::Logger::Warn, bone(9), 16), bone(9) + " (16 times)\n"},
        {"other words are other lines",
         {{Assimp::Logger::Warn, "Unable to find light \"a\""}, {Assimp::Logger::Warn, "Unable to find light \"b\""},
          {Assimp::Logger::Warn, "node 1"}, {Assimp::Logger::Warn, "node x"}, {Assimp::Logger::Warn, "node 1 2"}},
         "Unable to find light \"a\"\nUnable to find light \"b\"\nnode 1\nnode x\nnode 1 2\n"},
        {"the same once its controls are blanks", {{Assimp::Logger::Warn, "a\tb"}, {Assimp::Logger::Warn, "a b"}},
         "a b (2 times)\n"},
        {"a kept line said again when the lines are full", crowded,
         "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np (6 times)\n1 more of the import library's words left "
         "out\n"},
    });
}

// Words that mean nothing to a user are put in plain words: the library's
// stand-in for a message longer than it passes on, and the message of an
// exception it caught that is no more than the exception's type name, or
// any other one name from code. A message that only holds such a name
// among words stays as it is.
TEST(ImportLibraryLog, WordsFromCodeArePutInPlainWords)
{
    // Said twice: the plain words are kept once, counted.
    const auto twice = [](const std::string& said) { return saidAgain(Assimp::Logger::Err, said, 2); };
    const std::string bones = "aiMesh::mVertices[9]: bone weight sum != 1.0";
    expectWords({
        {"too long for the library", twice(std::string(2000, 'x')), "a message too long to be shown (2 times)\n"},
        {"memory", twice("std::bad_alloc"), "not enough memory (2 times)\n"},
        {"an impossible size", twice("std::bad_array_new_length"), "a size beyond any machine's memory (2 times)\n"},
        {"another type", twice("std::exception"), "an error inside the import library (2 times)\n"},
        {"a function's name", twice("vector::_M_realloc_insert\n"), "an error inside the import library (2 times)\n"},
        {"a name among words", twice(bones), bones + " (2 times)\n"},
    });
}

// A hostile file may make the library say different things without end,
// or the same long lines without end: what is kept stays within its
// bounds, their counts among it; a line whose count leaves it no room is
// counted with the rest.
TEST(ImportLibraryLog, AFloodOfWordsKeepsItsBounds)
{
    {
        const ImportLibraryLog log;
        for (size_t i = 0; i < 100000; ++i)
            say(Assimp::Logger::Warn, "FBX: skipping unsupported node " + word(i));
        const std::string words = log.words();
        EXPECT_LE(words.size(), ImportLibraryLog::sMaxBytes + 64);
        EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), long(ImportLibraryLog::sMaxLines) + 1);
        EXPECT_NE(words.find("\n99984 more of the import library's words left out\n"), std::string::npos) << words;
    }
    const ImportLibraryLog log;
    const auto longLine = [](size_t i) { return std::string(126, char('a' + i)); };
    for (size_t round = 0; round < 10000; ++round)
        for (size_t i = 0; i < ImportLibraryLog::sMaxLines; ++i)
            say(Assimp::Logger::Warn, longLine(i));
    const std::string words = log.words();
    const std::string rest = words.substr(words.rfind('\n', words.size() - 2) + 1);
    EXPECT_LE(words.size() - rest.size(), ImportLibraryLog::sMaxBytes);
    const std::string first = longLine(0) + " (10000 times)\n";
    EXPECT_EQ(words.substr(0, first.size()), first);
    EXPECT_EQ(rest, "20000 more of the import library's words left out\n") << "two lines left no room";
}

// A message of the library's shown as a line of ours (its refusal may quote
// a file's text at any length) keeps to the room of all its words, cut on a
// character's start and ending in the mark, in plain words and without
// controls, whatever its length.
TEST(ImportLibraryLog, ALongMessageIsCutToTheRoomWithAMark)
{
    const size_t room = ImportLibraryLog::sMaxLineBytes;
    const std::string mark(ImportLibraryLog::sCutMark);
    const std::string numbers = [] {
        std::string said = "Cannot parse string \"?876099";
        while (said.size() < 15617)
            said += " 0.410269";
        return said;
    }();
    // Its characters start at odd bytes: the room's last byte before the mark
    // is the middle of one.
    std::string accents = "a";
    while (accents.size() < 3 * room)
        accents += "\xc3\xa9";
    const struct
    {
        const char* what;
        std::string said;
        std::string shown;
    } cases[] = {
        {"a short one", "Cannot parse string \"?8\"", "Cannot parse string \"?8\""},
        {"one that fits exactly", std::string(room, 'x'), std::string(room, 'x')},
        {"one byte too long", std::string(room + 1, 'x'), std::string(room - mark.size(), 'x') + mark},
        {"a float array", numbers, numbers.substr(0, room - mark.size()) + mark},
        {"two-byte characters", accents, accents.substr(0, room - mark.size() - 1) + mark},
        {"controls", "a\nb\tc", "a b c"},
        {"a name from code", "std::bad_alloc", "not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = ImportLibraryLog::line(c.said);
        EXPECT_LE(shown.size(), room);
        EXPECT_EQ(shown, c.shown);
    }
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
