#pragma once

#include <string>
#include <vector>

#include "corvane/gui/GUIRect.h"

namespace corvane_test {

// While it lives, every text the GUI's fonts draw is recorded with where its
// glyphs land (window points) and the part the scissor lets through; a text
// the scissor hides entirely is not recorded.
class TextRunRecorder
{
public:
    struct Run
    {
        std::string text;
        vesk::GUIRect glyphs;
        // Within the glyphs: what the scissor lets through.
        vesk::GUIRect extent;
    };

    TextRunRecorder();
    ~TextRunRecorder();
    TextRunRecorder(const TextRunRecorder&) = delete;
    TextRunRecorder& operator=(const TextRunRecorder&) = delete;

    const std::vector<Run>& runs() const { return mRuns; }
    // The first run of exactly that text, or null.
    const Run* find(const std::string& text) const;

private:
    static void record(const char* text, const vesk::GUIRect& glyphs, const vesk::GUIRect& shown, void* recorder);

    std::vector<Run> mRuns;
};

} // namespace corvane_test
