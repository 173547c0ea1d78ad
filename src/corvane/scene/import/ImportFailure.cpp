/*
 * Turns an import failure into the words shown after the file: a table of phrases indexed by
 * reason, where some rows put the failure's error number, formatted, between their words and their
 * ending.
 */
#include "corvane/scene/import/ImportFailure.h"

#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/services/ChildProcessEnd.h"
#include "corvane/platform/services/FileFailureBox.h"

namespace vesk {

namespace {

std::string seconds(int milliseconds)
{
    // With %g, trailing zeros go: 90000 gives "90" and 1500 gives "1.5".
    return StringFormat::text("%g", milliseconds / 1000.0);
}

std::string line(int number)
{
    return std::to_string(number);
}

std::string status(int status)
{
    // A negative status means the reader never started, so no number is named.
    return status < 0 ? "it did not start" : "status " + std::to_string(status);
}

// Per reason, its words; a reason that names its error has it between words
// and after.
const struct
{
    const char* words;
    std::string (*detail)(int error);
    const char* after;
} sReasons[ImportFailure::REASON_COUNT] = {
    {"the import failed", nullptr, ""},
    {"the file could not be opened", nullptr, ""},
    {"its file type is not one that can be imported", nullptr, ""},
    {"the file is not a model of its type that can be read", nullptr, ""},
    {"there is not enough memory", nullptr, ""},
    {"it holds nothing to draw", nullptr, ""},
    {"the reader stopped: ", ChildProcessEnd::signalName, ""},
    {"the reader ran out of memory", nullptr, ""},
    {"the reader took longer than ", seconds, " s"},
    {"the reader's reply could not be read", nullptr, ""},
    {"the reader failed (", status, ")"},
    {"part of the file could not be read for lack of memory", nullptr, ""},
    {"part of the file could not be read: it asks for more memory than any machine could give, so it is damaged", nullptr,
     ""},
    {"the file is damaged: line ", line, " holds text where a number should be"},
};

} // namespace

std::string ImportFailure::describe() const
{
    // An open that failed names the system's reason when there is one.
    if (reason == REASON_OPEN && error != 0)
        return FileFailureBox::openReason(error);
    // A reason beyond the table falls back to the general "the import failed" row.
    const auto& row = sReasons[reason < REASON_COUNT ? reason : REASON_NONE];
    // For REASON_READER_TIME with error 30000, this gives "the reader took longer than 30 s".
    return row.detail ? row.words + row.detail(error) + row.after : row.words;
}

} // namespace vesk
