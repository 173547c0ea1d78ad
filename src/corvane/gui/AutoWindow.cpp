/*
 * Lays mElements out in rows whenever the window's bounds change or checkResize runs.
 * arrangeElements clears the children and walks the list from the top in a space where y grows
 * upward. arrangeRow measures a row through each control's getDesiredSize, splits the spare width
 * among stretch elements, and places and re-adds each control as a child. The height used is kept
 * in mContentHeight, which getDesiredSize reports to an enclosing layout.
 */
#include "corvane/gui/AutoWindow.h"

#include <algorithm>
#include <cmath>

#include "corvane/gui/AutoWindowStretchSpace.h"

namespace vesk {

namespace {

struct DesiredSize {
    float width = 0.0f;
    float height = 0.0f;
    bool stretchWidth = false;
    bool stretchHeight = false;
};

DesiredSize desiredSize(const Control& control)
{
    DesiredSize size;
    control.getDesiredSize(size.width, size.height, size.stretchWidth, size.stretchHeight);
    return size;
}

} // namespace

AutoWindow::AutoWindow(const char* title) : Window(title) {}

void AutoWindow::setBounds(const GUIRect& bounds)
{
    Window::setBounds(bounds);
    arrangeElements();
}

void AutoWindow::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Window::getDesiredSize(width, height, stretchWidth, stretchHeight);
    // The height reported is what the last arrangement used, not the current bounds, so a parent
    // layout sizes this window to its content.
    height = mContentHeight;
    stretchHeight = true;
}

void AutoWindow::checkResize()
{
    arrangeElements();
    Window::checkResize();
}

bool AutoWindow::addElement(LayoutElement element)
{
    mElements.push_back(element);
    return true;
}

void AutoWindow::addReturn(unsigned count)
{
    // Inserts count nulls. The first null ends the current row, and each further null is an empty
    // row that costs only rowSpacing.
    mElements.insert(mElements.end(), count, LayoutElement());
}

void AutoWindow::addSpace(float width)
{
    LayoutElement space = new Control;
    space->setBounds(GUIRect(0.0f, 0.0f, width, 0.0f));
    addElement(space);
}

void AutoWindow::addStretchSpace()
{
    addElement(LayoutElement(new AutoWindowStretchSpace));
}

void AutoWindow::clearElements()
{
    clear();
    mElements.clear();
}

void AutoWindow::setPadding(float marginX, float marginY, float spacing, float rowSpacing)
{
    mMarginX = marginX;
    mMarginY = marginY;
    mSpacing = spacing;
    mRowSpacing = rowSpacing;
}

void AutoWindow::arrangeElements()
{
    // Only the children are removed; mElements keeps the elements, and each row adds its own back.
    clear();
    const float height = mBounds.getHeight();
    // y is the top of the next row, in the window's own space.
    float y = height - mMarginY - getTitleBarHeight();
    for (size_t next = 0; next < mElements.size();)
        next = arrangeRow(next, y) + 1;
    // Example: height 200, title bar 20, margins 4, rowSpacing 4 and one row 16 high. y goes 176 →
    // 160 → 156, giving (200 - 156) + 4 - 4 = 44, which is the title bar, both margins and the
    // row.
    mContentHeight = (height - y) + mMarginY - mRowSpacing;
}

size_t AutoWindow::arrangeRow(size_t first, float& y)
{
    size_t end = first;
    // The row runs up to the next null element or the end of the list.
    while (end < mElements.size() && mElements[end])
        ++end;

    float used = 0.0f;
    float rowHeight = 0.0f;
    int stretchCount = 0;
    for (size_t i = first; i < end; ++i) {
        const DesiredSize size = desiredSize(*mElements[i]);
        // Gaps are counted only once some width is used, and elements of zero or negative width
        // add no width.
        if (used > 0.0f)
            used += mSpacing;
        if (size.width > 0.0f)
            used += size.width;
        rowHeight = std::max(rowHeight, size.height);
        if (size.stretchWidth)
            ++stretchCount;
    }
    y -= rowHeight;

    // Whole points per stretch element; the row's last one takes the
    // rounding, so the shares add up to the spare width within a point.
    float whole = 0.0f;
    float extra = 0.0f;
    if (stretchCount > 0) {
        // Example: width 200, margins 6, used 100, three stretch elements. share = 88 / 3 = 29.33,
        // whole = 29 and extra = 1, so the shares are 29, 29 and 30. An overfull row gives a
        // negative share, with extra = -1.
        const float share = (mBounds.getWidth() - 2.0f * mMarginX - used) / static_cast<float>(stretchCount);
        const float fraction = std::fmod(share, 1.0f);
        if (std::fabs(fraction) > 0.001f) {
            whole = share - fraction;
            extra = fraction > 0.0f ? 1.0f : -1.0f;
        } else {
            // A fraction within 0.001 of zero is kept as it is rather than rounded.
            whole = share;
            extra = fraction;
        }
    }

    float x = mMarginX;
    int stretchSeen = 0;
    // The size check ends the loop if a handler emptied the list in the middle of the row.
    for (size_t i = first; i < end && i < mElements.size(); ++i) {
        // Held: a layout element's setBounds may be a nested layout's, and
        // its handlers may clear this window's elements.
        LayoutElement element = mElements[i];
        const DesiredSize size = desiredSize(*element);
        float width = std::max(size.width, 0.0f);
        if (size.stretchWidth) {
            width += whole;
            if (++stretchSeen == stretchCount)
                width += extra;
        }
        element->setBounds(GUIRect(x, y, x + width, y + size.height));
        add(element);
        x += width + mSpacing;
    }
    // Every row, even an empty one, leaves rowSpacing below it.
    y -= mRowSpacing;
    return end;
}

} // namespace vesk
