/*
 * Reads and writes the one-line texture descriptor. parse decides the form by the first word: none
 * or "nil" means no texture, any word but "@Tex" makes the whole text a path, and "@Tex" reads
 * key-value pairs up to "@EndTex". toString writes the block form back, with every number key from
 * the sNumberKeys table that both directions share.
 */
#include "corvane/platform/resource/TextureDescriptor.h"

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StringParse.h"

namespace vesk {

namespace {

const char sNil[] = "nil";
const char sBegin[] = "@Tex";
const char sEnd[] = "@EndTex";

// The integer-valued keys, in the order they are written.
struct NumberKey
{
    const char* name;
    std::optional<int> TextureDescriptor::*value;
};

// Member pointers let readValue and toString walk one list, so a new integer key needs only a row
// here and a field.
const NumberKey sNumberKeys[] = {
    {"srgb", &TextureDescriptor::srgb},   {"filter", &TextureDescriptor::filter},
    {"mip", &TextureDescriptor::mip},     {"aniso", &TextureDescriptor::aniso},
    {"wrap", &TextureDescriptor::wrap},
};

// Where the text ran out or a value was no number.
bool ended(const StringParse& in)
{
    return in.eof() || in.fail();
}

TextureDescriptor malformed()
{
    Log::error("Incorrectly formatted TextureResource descriptor string");
    TextureDescriptor descriptor;
    descriptor.form = TextureDescriptor::FORM_MALFORMED;
    return descriptor;
}

} // namespace

TextureDescriptor TextureDescriptor::parse(const char* text)
{
    const std::string whole = text ? text : "";
    StringParse in(whole);
    TextureDescriptor descriptor;
    std::string word;
    // A first word "nil" means no texture, whatever follows it.
    if (!(in >> word) || word == sNil)
        return descriptor;
    if (word != sBegin) {
        descriptor.form = FORM_PATH;
        descriptor.file = whole;
        return descriptor;
    }
    descriptor.form = FORM_BLOCK;
    for (;;) {
        // A block that runs out before "@EndTex", such as "@Tex file "a.png"", is malformed, as is
        // one with a value that did not read.
        if (ended(in) || !(in >> word))
            return malformed();
        if (word == sEnd)
            return descriptor;
        descriptor.readValue(word, in);
        if (ended(in))
            return malformed();
    }
}

void TextureDescriptor::readValue(const std::string& key, StringParse& in)
{
    // An unknown key reads nothing, so its value is read next as a key and skipped the same way.
    if (key == "file")
        in.readQuotedString(file);
    else if (key == "fileFull")
        in.readQuotedString(fileFull);
    else if (key == "path")
        in >> file;
    for (const NumberKey& number : sNumberKeys) {
        if (key == number.name) {
            int value = 0;
            if (in >> value)
                this->*number.value = value;
        }
    }
}

std::string TextureDescriptor::toString() const
{
    if (file.find('"') != std::string::npos || fileFull.find('"') != std::string::npos) {
        Log::error("texture file paths with quotes are not allowed");
        return sNil;
    }
    if (file.empty() || fileFull.empty())
        return sNil;
    StringParse out;
    out << sBegin << " file \"" << file << "\"";
    // A path that leaves the project folder is kept absolute too, for when
    // the project moves without it.
    if (file.find("..") != std::string::npos)
        out << " fileFull \"" << fileFull << "\"";
    // Absent values are written as 0, so parsing the output sets every value.
    for (const NumberKey& number : sNumberKeys)
        out << ' ' << number.name << ' ' << (this->*number.value).value_or(0);
    out << ' ' << sEnd;
    return out.str();
}

} // namespace vesk
