#include "corvane/editor/widgets/PropertiesWindow.h"

#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Text.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/scene/objects/SceneObject.h"

namespace vesk {

namespace {

constexpr float sPadding = 4.0f;
// Rows above the notice, so it stands clear of the panel's top.
constexpr unsigned sNoticeRows = 8;
constexpr float sNoticeAlpha = 0.5f;

} // namespace

PropertiesWindow::PropertiesWindow() : AutoWindow(nullptr)
{
    setPadding(sPadding, sPadding, sPadding, sPadding);
    clearProperties(true);
}

PropertiesWindow::~PropertiesWindow() = default;

template <typename Fill>
void PropertiesWindow::refill(Fill&& fill)
{
    // A colour well of the old controls may still be held (by the focus,
    // say) and leave the shared picker writing into what it showed.
    ColorPicker::pickerHide();
    clearElements();
    fill();
    arrangeElements();
    checkResize();
}

void PropertiesWindow::clearProperties(bool noSelection)
{
    refill([this, noSelection]() {
        addReturn(sNoticeRows);
        addStretchSpace();
        const SmartReference<Text> notice = new Text(noSelection ? "No Selection" : "Multiple Selections");
        notice->getFont().setAlpha(sNoticeAlpha);
        notice->autoSize();
        addElement(notice);
        addStretchSpace();
    });
}

void PropertiesWindow::setProperties(const SmartReference<SceneObject>& object)
{
    if (!object) {
        clearProperties(true);
        return;
    }
    refill([this, &object]() { object->placeGUI(this); });
}

void PropertiesWindow::setProperties(const SmartReference<MaterialResource>& material)
{
    if (!material) {
        clearProperties(true);
        return;
    }
    refill([this, &material]() { material->placeGUI(this); });
}

} // namespace vesk
