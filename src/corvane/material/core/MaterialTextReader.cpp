/*
 * Feeds a material text to the material line by line: read splits the lines, and readLine either
 * opens a block or reads a field. openBlock makes the subroutine for the named slot and gives it
 * to the material. readField hands a value to the open subroutine's field. The open block and the
 * plain values stated so far are shared state, and read clears both when it ends so nothing
 * carries into the next text.
 */
#include "corvane/material/core/MaterialTextReader.h"

#include <cstring>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StringParse.h"

namespace vesk {

namespace {

const char sSubToken[] = "@Sub";
const char sEndToken[] = "@End";
const char sBlanks[] = " \t";

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(sBlanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(sBlanks) - first + 1);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the text after the first "@Sub" token of the line starts; npos when
// the line has none.
size_t findSubHeader(const std::string& line)
{
    const size_t length = std::strlen(sSubToken);
    size_t start = line.find_first_not_of(sBlanks);
    // Only a whole word matches: in "  @Sub A = B" the word at 2..6 matches and 6 is returned,
    // while a word such as "@Subx" is passed over.
    while (start != std::string::npos) {
        size_t end = start;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        if (end - start == length && line.compare(start, length, sSubToken) == 0)
            return end;
        start = line.find_first_not_of(sBlanks, end);
    }
    return std::string::npos;
}

} // namespace

uint32_t MaterialTextReader::read(const char* text)
{
    const char* end = text + std::strlen(text);
    while (text < end) {
        const char* lineEnd = text + std::strcspn(text, "\r\n");
        readLine(std::string(text, lineEnd));
        // "\r", "\n" and "\r\n" end a line alike; the empty line a CRLF
        // would seem to hold changes nothing.
        text = lineEnd + (lineEnd < end ? 1 : 0);
    }
    // Dropping the stated values also releases the subroutines they held.
    mOpen = nullptr;
    mStated.clear();
    return mRefused;
}

void MaterialTextReader::restatePlainValues()
{
    for (const Stated& stated : mStated) {
        StringParse value(stated.value, mSource.c_str());
        stated.field->readValue(value);
    }
}

void MaterialTextReader::readLine(const std::string& line)
{
    // Outside a block the token may follow other words on the line; the first-word test for "
    // @Sub A = B" is 2 + 4 == 6.
    const size_t header = findSubHeader(line);
    // Inside a block only a line that starts with the token opens the next.
    const bool opens = header != std::string::npos &&
                       (!mOpen || line.find_first_not_of(sBlanks) + std::strlen(sSubToken) == header);
    if (opens)
        openBlock(line.substr(header));
    else if (mOpen)
        readField(line);
    else if (!trimmed(line).empty())
        ++mRefused;
}

void MaterialTextReader::openBlock(const std::string& header)
{
    // Cleared first, so after a refused header the block's lines fall outside any block and count
    // as refused text.
    mOpen = nullptr;
    const size_t equals = header.find('=');
    const std::string slotName = trimmed(header.substr(0, equals));
    MaterialSubroutineSlot slot = SLOT_NONE;
    // A header without "=" names no class: the block is skipped.
    if (equals == std::string::npos || !MaterialSubroutine::findSlot(slotName.c_str(), slot)) {
        Log::error("unknown token '%s' found in Material file", slotName.c_str());
        ++mRefused;
        return;
    }
    const std::string className = trimmed(header.substr(equals + 1));
    MaterialSubroutine::Init init;
    init.material = &mMaterial;
    init.slot = slot;
    mOpen = MaterialSubroutine::allocByName(init, className.c_str());
    mMaterial.setSubroutine(slot, mOpen);
    if (!mOpen) {
        Log::error("unknown token '%s' found in Material file", className.c_str());
        ++mRefused;
    }
}

void MaterialTextReader::readField(const std::string& line)
{
    const size_t equals = line.find('=');
    const std::string name = trimmed(line.substr(0, equals));
    // A blank line, or one that starts with "=", is passed over without counting.
    if (name.empty())
        return;
    if (name == sEndToken) {
        mOpen = nullptr;
        return;
    }
    const SmartReference<MatField> field = mOpen->getField(name.c_str());
    if (!field) {
        Log::error("unidentified token \"%s\" in material subroutine block %s", name.c_str(), mOpen->getClassName());
        ++mRefused;
        return;
    }
    // The value is everything after the first "=", blanks included; a line with no "=" hands the
    // field an empty text.
    const std::string text = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    StringParse value(text, mSource.c_str());
    // Only a value that read is remembered. After a field that sets others has read, every plain
    // value so far is read again in the order stated, including this block's, so the text's own
    // values win.
    if (!field->readValue(value)) {
        Log::error("bad value for \"%s\" in material subroutine block %s", name.c_str(), mOpen->getClassName());
        ++mRefused;
    } else if (field->hasPlainValue())
        mStated.push_back({mOpen, field, text});
    else if (field->setsOtherFields())
        restatePlainValues();
}

} // namespace vesk
