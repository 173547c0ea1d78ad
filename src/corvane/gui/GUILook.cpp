/*
 * Applies the toolkit's disabled and shadowed text looks. Each disabled-look function changes a
 * copied font, or the given rect, only when the control is disabled, so an enabled control keeps
 * its look.
 */
#include "corvane/gui/GUILook.h"

namespace vesk {

namespace {

constexpr float sDisabledGrey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
constexpr float sDisabledLabel[4] = {0.0f, 0.0f, 0.0f, 0.5f};
constexpr float sDisabledTextAlpha = 0.5f;

} // namespace

const GUILook::Shadowed GUILook::sListItem = {0.8f, {0.6f, 0.6f, 0.6f, 0.8f}};
const GUILook::Shadowed GUILook::sListLabel = {0.9f, {0.8f, 0.8f, 0.8f, 0.8f}};

void GUILook::greyWhenDisabled(bool enabled, GUIRect& rect)
{
    if (!enabled)
        rect.setColor(sDisabledGrey[0], sDisabledGrey[1], sDisabledGrey[2], sDisabledGrey[3]);
}

Font GUILook::labelFont(const Font& font, bool enabled)
{
    Font look = font;
    if (!enabled)
        look.setColor(sDisabledLabel[0], sDisabledLabel[1], sDisabledLabel[2], sDisabledLabel[3]);
    return look;
}

Font GUILook::buttonTextFont(const Font& font, bool enabled)
{
    Font look = font;
    if (!enabled)
        look.setAlpha(sDisabledTextAlpha);
    return look;
}

void GUILook::printShadowed(const Font& font, const Shadowed& look, float x, float y, const char* text)
{
    // The shadow keeps the font's colour with only its alpha changed; the second setColor then
    // replaces the whole colour, alpha included, with the look's.
    Font pen = font;
    pen.setAlpha(look.shadowAlpha);
    pen.printAt(x + 1.0f, y - 1.0f, text);
    pen.setColor(look.color[0], look.color[1], look.color[2], look.color[3]);
    pen.printAt(x, y, text);
}

} // namespace vesk
