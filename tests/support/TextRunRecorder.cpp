/*
 * While it lives, registers itself with TextRunWatch through a static callback. It keeps each
 * reported text run whose visible part has area; the destructor clears the observer again.
 */
#include "support/TextRunRecorder.h"

#include "corvane/gui/TextRunWatch.h"

namespace corvane_test {

TextRunRecorder::TextRunRecorder()
{
    // The object pointer is passed as context, and record casts it back.
    vesk::TextRunWatch::setObserver(record, this);
}

TextRunRecorder::~TextRunRecorder()
{
    vesk::TextRunWatch::setObserver(nullptr, nullptr);
}

const TextRunRecorder::Run* TextRunRecorder::find(const std::string& text) const
{
    for (const Run& run : mRuns) {
        if (run.text == text)
            return &run;
    }
    return nullptr;
}

void TextRunRecorder::record(const char* text, const vesk::GUIRect& glyphs, const vesk::GUIRect& shown,
                             void* recorder)
{
    // A shown rectangle that is empty or inverted (fully scissored) is dropped; the text is copied
    // into the run.
    if (shown.getX1() > shown.getX0() && shown.getY1() > shown.getY0())
        static_cast<TextRunRecorder*>(recorder)->mRuns.push_back({text, glyphs, shown});
}

} // namespace corvane_test
