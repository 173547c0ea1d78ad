#pragma once

#include <vector>

#include "corvane/gui/Window.h"

namespace vesk {

// A window that lays a list of controls out in rows, top down: each row is
// as tall as its tallest element, its elements sit on the row's bottom, left
// to right, and stretch spaces share the row's spare width. The property
// panels of scene objects and materials are built on it. It owns its layout
// elements whether or not they are children at the moment: each arrangement
// rebuilds the child list from them, so children added with `add` are gone
// after the next one.
class AutoWindow : public Window
{
public:
    // A counted control; a null element ends a row.
    using LayoutElement = SmartReference<Control>;

    // A null title gives an untitled panel.
    explicit AutoWindow(const char* title);

    // Stores the bounds, then arranges.
    void setBounds(const GUIRect& bounds) override;
    // The current width and the height the last arrangement needed; it
    // stretches in height.
    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    // Arranges, then asks the layout above, so nested layouts settle outwards.
    void checkResize() override;

    // Appends one element (null ends the row); true.
    bool addElement(LayoutElement element);
    // Ends the row; each further break adds an empty row.
    void addReturn(unsigned count);
    // A fixed horizontal gap.
    void addSpace(float width);
    void addStretchSpace();
    // Removes every child and empties the layout.
    void clearElements();
    void setPadding(float marginX, float marginY, float spacing, float rowSpacing);
    void arrangeElements();

protected:
    std::vector<LayoutElement> mElements;
    float mContentHeight = 16.0f;
    float mMarginX = 6.0f;
    float mMarginY = 6.0f;
    float mSpacing = 4.0f;
    float mRowSpacing = 4.0f;

private:
    // Places the row starting at `first` with its bottom at y; returns the
    // index after the row's end (its null element, or the end of the list).
    size_t arrangeRow(size_t first, float& y);
};

} // namespace vesk
