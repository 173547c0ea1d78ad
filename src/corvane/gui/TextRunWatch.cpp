/*
 * Reports each drawn text run to one process-wide observer, if one is set. tellDrawn maps the
 * run's glyph rectangle through the top model matrix, clips it against the current scissor, and
 * passes both rectangles along with the observer's user data. setObserver replaces the single
 * observer; a null observer stops all reporting.
 */
#include "corvane/gui/TextRunWatch.h"

#include <algorithm>

#include "corvane/gui/GUIDraw.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Rect.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

struct Watch
{
    TextRunWatch::Observer observer = nullptr;
    void* userData = nullptr;
};

Watch& watch()
{
    static Watch sWatch;
    return sWatch;
}

} // namespace

void TextRunWatch::setObserver(Observer observer, void* userData)
{
    watch() = {observer, userData};
}

bool TextRunWatch::watching()
{
    return watch().observer != nullptr;
}

void TextRunWatch::tellDrawn(const char* text, const GUIRect& glyphs)
{
    if (!watching())
        return;
    // The GUI's model matrices scale and move, they never rotate.
    const float* m = cpr::Mat::getTop();
    const float x0 = m[0] * glyphs.getX0() + m[12];
    const float y0 = m[5] * glyphs.getY0() + m[13];
    const float x1 = m[0] * glyphs.getX1() + m[12];
    const float y1 = m[5] * glyphs.getY1() + m[13];
    // Taking min and max keeps the rectangle ordered when a negative scale flips it.
    const GUIRect placed(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    const cpr::Rect& scissor = cpr::Render::getScissorRect();
    // The scissor is in pixels, and a ratio below 1 counts as 1; with a ratio of 2, a scissor at x
    // = 100 clips at 50.
    const float ratio = float(std::max(1, GUIDraw::getPixelRatio()));
    const GUIRect shown(std::max(placed.getX0(), float(scissor.x) / ratio),
                        std::max(placed.getY0(), float(scissor.y) / ratio),
                        std::min(placed.getX1(), float(scissor.x + scissor.width) / ratio),
                        std::min(placed.getY1(), float(scissor.y + scissor.height) / ratio));
    watch().observer(text, placed, shown, watch().userData);
}

} // namespace vesk
