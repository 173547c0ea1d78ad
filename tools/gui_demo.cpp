// Shows what the GUI toolkit draws, in one window: skinned and nine-slice
// frames of every skin, text with colour codes, wrapped text, the degree
// sign and the widgets, laid out as a believable panel. Where a widget of
// its own does not exist yet, its skins are drawn directly.
//
//   gui_demo                       opens a window
//   gui_demo --hold-scroll-arrow SECONDS
//                                  the window's live loop with the left button
//                                  held on the long list's down arrow for that
//                                  long; prints how far the list scrolled
//   gui_demo --screenshot OUT.png  renders one frame off screen to a PNG
//   gui_demo --material OUT.png [ARCHIVE.sbsar]
//                                  the same for the material panel of the
//                                  default material, or of a material made
//                                  from a Substance archive
//
// Draws with "data": the working folder's when it holds one, else the build
// folder's; paths are taken against the folder it was started in.
#include <SDL.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/Drawer.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/Font.h"
#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIRect.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/gui/KeyShortcut.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/gui/ScrollBox.h"
#include "corvane/gui/Separator.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/Text.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/OffscreenGLWindow.h"
#include "corvane/platform/shell/WindowShell.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

namespace {

using vesk::Font;
using vesk::GUIDraw;
using vesk::GUIRect;

// Wide and tall enough for the colour picker and texture preview windows
// right of the gallery's three columns.
constexpr int sShotWidth = 1380;
constexpr int sShotHeight = 1000;
// The material page: tall enough for the default material's open drawers.
constexpr int sPanelShotWidth = 360;
constexpr int sPanelShotHeight = 1000;

// The gallery's skins, loaded once through the skin folder.
const vesk::TextureResource& skin(const char* name)
{
    static std::map<std::string, vesk::SmartReference<vesk::TextureResource>> sSkins;
    vesk::SmartReference<vesk::TextureResource>& texture = sSkins[name];
    if (!texture)
        texture = GUIDraw::createTexture(name, GUIDraw::defaultTextureDesc());
    return *texture;
}

float skinWidth(const char* name)
{
    return skin(name).getTexture().getDesc().width;
}

float skinHeight(const char* name)
{
    return skin(name).getTexture().getDesc().height;
}

// The model origin moved to (x, y) while it lives.
class Origin
{
public:
    Origin(float x, float y)
    {
        cpr::Mat::push();
        float* m = cpr::Mat::getTop();
        for (int i = 0; i < 4; ++i)
            m[12 + i] += m[i] * x + m[4 + i] * y;
        cpr::Mat::markDirty();
    }
    ~Origin() { cpr::Mat::pop(); }
};

void frame(const char* name, const GUIRect& rect, bool centre = true)
{
    GUIDraw::begin(&skin(name).getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::stretchedFrameRect(rect, skinWidth(name), skinHeight(name), centre);
    GUIDraw::end();
}

template <typename... Arguments>
void text(const Font& font, float x, float y, const char* format, Arguments... arguments)
{
    Origin origin(x, y);
    font.print(format, arguments...);
}

// Window frame, drop shadow and title bar, as a titled window draws them.
void window(const Font& font, const GUIRect& bounds, const char* title)
{
    const float x0 = bounds.getX0(), y0 = bounds.getY0(), x1 = bounds.getX1(), y1 = bounds.getY1();
    frame("windowframe.tga", bounds);
    const float a = skinWidth("windowshadow.tga") * 0.5f, b = skinHeight("windowshadow.tga") * 0.5f;
    GUIDraw::begin(&skin("windowshadow.tga").getTexture(), GUIDraw::FILL_TEXTURE);
    const float quads[5][8] = {
        {x0, y0 - b, x0 + a, y0, 0, 0, 0.5f, 0.5f},         {x0 + a, y0 - b, x1, y0, 0.5f, 0, 0.5f, 0.5f},
        {x1, y0 - b, x1 + a, y0, 0.5f, 0, 1, 0.5f},         {x1, y0, x1 + a, y1 - b, 0.5f, 0.5f, 1, 0.5f},
        {x1, y1 - b, x1 + a, y1, 0.5f, 0.5f, 1, 1},
    };
    for (const float* q : quads) {
        GUIRect quad(q[0], q[1], q[2], q[3]);
        quad.setTexCoord(q[4], q[5], q[6], q[7]);
        GUIDraw::rect(quad);
    }
    GUIDraw::end();
    const float th = skinHeight("windowtitlebar.tga");
    frame("windowtitlebar.tga", GUIRect(x0, y1 - th, x1, y1));
    text(font, x0 + 4, y1 - th, "%s", title);
}

// Where the gallery's columns lie, shared by the drawn skins and the
// widgets laid over them.
struct Layout {
    GUIRect bounds;
    // The menu bar's top edge, and the top of the first row below it.
    float top, y;
    float left, middle, right;
    // The texture box row of the right column.
    float tb;
    // The left edge of the shared windows, right of the columns.
    float windows;
};

Layout layoutFor(float width, float height)
{
    Layout layout;
    layout.bounds = GUIRect(16, 20, width - 20, height - 16);
    layout.top = layout.bounds.getY1() - skinHeight("windowtitlebar.tga");
    layout.y = layout.top - skinHeight("menubar.tga") - 16;
    layout.left = layout.bounds.getX0() + 16;
    layout.middle = layout.left + 250;
    layout.right = layout.middle + 250;
    layout.tb = layout.y - 190;
    layout.windows = layout.right + 280;
    return layout;
}

GUIRect picture(const Layout& layout)
{
    return GUIRect(layout.right, layout.tb - 110, layout.right + 220, layout.tb - 10);
}

void drawGallery(float width, float height, const Font& font)
{
    float backdrop[3] = {0.14f, 0.145f, 0.155f};
    vesk::ColorSpace::sRGBToLinear(backdrop, backdrop);
    cpr::Render::setClearColor(backdrop[0], backdrop[1], backdrop[2], 1);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::loadOrtho(0, width, 0, height, -1, 1, 0);
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::loadIdentity();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();

    GUIDraw::beginScene();
    const Layout layout = layoutFor(width, height);
    const GUIRect& bounds = layout.bounds;
    const float y = layout.y, left = layout.left;
    window(font, bounds, "GUI gallery");

    // Text: colour codes, the degree sign, tabs, hidden text, wrapping.
    float ty = y - 236;
    text(font, left, ty, "[3Blue] [4green] [5amber] [6orange] [7red] [8purple]");
    text(font, left, ty - 18, "Hue 210\xBA, Ctrl+Z \x97 [1grey] [0black][9 hidden]");
    text(font, left, ty - 36, "Name:\tValue\t\xA9 \x99 \x80 \xE9\xE8\xFC\xDF");
    Font wrapped = font;
    wrapped.setWrapWidth(226);
    text(wrapped, left, ty - 60,
         "Wrapped text breaks at the last space before the line would reach the wrap width; a longword stays whole.");

    GUIDraw::endScene();
}

// The toolkit's own controls over the gallery, live in the window: a titled
// window (it drags by its title bar and stays inside the view) whose rows
// the auto-layout panel arranges, stretch spaces pushing labels apart.
// In a row, null stands for a stretch space.
void addRow(vesk::AutoWindow& panel, std::initializer_list<const char*> labels)
{
    for (const char* label : labels) {
        if (label)
            panel.addElement(new vesk::Text(label));
        else
            panel.addStretchSpace();
    }
    panel.addReturn(1);
}

// A plain framed panel with a caption, as tall as it is made: the two
// panels a separator trades height between.
class Panel : public vesk::Control
{
public:
    explicit Panel(const char* caption) { setText(caption); }

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override
    {
        Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
        stretchWidth = true;
    }

    void drawSelf() const override
    {
        frame("scrollframe.tga", mBounds);
        mFont.printAt(std::floor(mBounds.getCenterX() - 0.5f * mFont.getStringWidth(mText.c_str(), Font::sNoLimit)),
                      std::floor(mBounds.getCenterY() - 0.5f * mFont.getSize()), mText.c_str());
    }
};

template <typename Widget>
Widget* place(vesk::Control& parent, Widget* widget, const GUIRect& bounds)
{
    widget->setBounds(bounds);
    parent.add(vesk::SmartReference<vesk::Control>(widget));
    return widget;
}

// A dusk sky with a warm band at the horizon, for the image box.
vesk::SmartReference<vesk::TextureResource> skyPicture()
{
    constexpr int w = 64, h = 32;
    vesk::SmartReference<vesk::Image> sky = vesk::Image::create(vesk::ImageDesc(w, h, cpr::PIXEL_FORMAT_BGRA8));
    if (!sky)
        return vesk::SmartReference<vesk::TextureResource>();
    uint8_t* texel = sky->getPlane(0, 0)->data;
    for (int row = 0; row < h; ++row) {
        // Rows bottom first: warm below, deep blue above.
        const float t = float(row) / float(h - 1);
        const float glow = std::pow(1 - t, 3.0f);
        for (int column = 0; column < w; ++column, texel += 4) {
            texel[0] = uint8_t(255 * (0.30f + 0.35f * t) * (1 - 0.6f * glow));
            texel[1] = uint8_t(255 * (0.12f + 0.10f * t + 0.45f * glow));
            texel[2] = uint8_t(255 * (0.05f + 0.85f * glow));
            texel[3] = 255;
        }
    }
    cpr::TextureDesc desc;
    desc.sRGB = true;
    return vesk::TextureResource::create(desc, sky, 0);
}

void menuItem(vesk::Menu& menu, const char* text, uint16_t mask, uint32_t key, bool checked)
{
    const int index = menu.addItem(text, vesk::ControlCallback(), vesk::KeyShortcut{mask, key}, true);
    if (checked)
        menu.checkItem(index);
}

// The menu bar with its last menu open: check marks, a separator, a
// submenu's arrow, shortcut texts and the item under the pointer.
void buildMenuBar(vesk::Control& root, const Layout& layout)
{
    const float barHeight = skinHeight("menubar.tga");
    vesk::MenuBar* bar = place(root, new vesk::MenuBar,
                               GUIRect(layout.bounds.getX0() + 1, layout.top - barHeight, layout.bounds.getX1() - 1,
                                       layout.top));
    for (const char* name : {"File", "Edit", "Scene", "Render", "Camera"})
        bar->addMenu(name);
    vesk::SmartReference<vesk::Menu> view = bar->addMenu("View");
    constexpr uint16_t ctrl = vesk::KeyShortcut::KEY_SHORTCUT_CTRL, none = vesk::KeyShortcut::KEY_SHORTCUT_NONE;
    menuItem(*view, "Wireframe", ctrl, vesk::Input::KEY_W, true);
    menuItem(*view, "Grid", none, vesk::Input::KEY_G, false);
    menuItem(*view, "Safe frame", 0, 0, true);
    view->addSeparator();
    vesk::SmartReference<vesk::Menu> stereo = view->addSubmenu("Stereo");
    stereo->addItem("Side by side", vesk::ControlCallback(), vesk::KeyShortcut(), false);
    menuItem(*view, "Save view", ctrl, vesk::Input::KEY_S, false);
    menuItem(*view, "Full screen", none, vesk::Input::KEY_F11, false);
    bar->openMenu(*bar->getMenuRef(bar->getMenuCount() - 1));
    view->highlightItem(1);
}

// Colour wells, labelled and not, and the picker window open on the first,
// right of the columns; the colours live as long as the program.
void buildColorWells(vesk::Control& root, const Layout& layout)
{
    static float light[3] = {0.8f, 0.35f, 0.1f}, fog[3] = {0.1f, 0.4f, 0.8f};
    const float y = layout.y, right = layout.right;
    vesk::ColorPicker* lightWell = place(root, new vesk::ColorPicker("Light color"), GUIRect());
    lightWell->autoSize();
    lightWell->getBounds().shiftTo(right, y - lightWell->getBounds().getHeight());
    lightWell->trackColor(light);
    vesk::ColorPicker* fogWell = place(root, new vesk::ColorPicker(nullptr), GUIRect());
    fogWell->autoSize();
    fogWell->getBounds().shiftTo(right + 120, y - fogWell->getBounds().getHeight());
    fogWell->trackColor(fog);

    vesk::SmartReference<vesk::Window> picker = vesk::ColorPicker::allocPickerWindow();
    picker->getBounds().shiftTo(layout.windows, y - picker->getBounds().getHeight());
    root.add(picker);
    vesk::ColorPicker::pickerShow(lightWell);
}

// The texture the gallery's texture box is bound to.
vesk::SmartReference<vesk::TextureResource> sBoxTexture;

// A texture box holding a texture, with its options and preview windows
// open on it.
void buildTextureBox(vesk::Control& root, const Layout& layout)
{
    cpr::TextureDesc desc;
    desc.sRGB = true;
    sBoxTexture = vesk::TextureResource::create("data/texture/spectruminterference.tga", desc, 0);
    vesk::TextureBox* box = place(root, new vesk::TextureBox("Albedo"), GUIRect());
    box->trackValue(sBoxTexture, desc, 0);
    box->getBounds().shiftTo(layout.right, layout.tb);

    vesk::SmartReference<vesk::AutoWindow> options = vesk::TextureBox::allocOptionsWindow();
    root.add(options);
    vesk::TextureBox::onOptions(nullptr, box);
    options->getBounds().shiftTo(layout.right + 30, layout.tb - 310);
    vesk::SmartReference<vesk::AutoWindow> preview = vesk::TextureBox::allocPreviewWindow();
    preview->getBounds().shiftTo(layout.windows, layout.bounds.getY0() + 8);
    root.add(preview);
    vesk::TextureBox::onPreview(nullptr, box);
}

// The widgets of the gallery, over the skins drawn for the rest; their
// values live as long as the program.
void buildWidgets(vesk::Control& root, const Layout& layout)
{
    static bool shadows = true, wireframe = false;
    static float roughness = 0.85f;
    const float y = layout.y, left = layout.left;
    place(root, new vesk::Button("Render"), GUIRect(left, y - 24, left + 80, y));
    place(root, new vesk::Button("Disabled"), GUIRect(left + 88, y - 24, left + 168, y))->setEnabled(false);
    place(root, new vesk::Button("Small"), GUIRect(left + 176, y - 21, left + 226, y - 3))->setSmall(true);
    place(root, new vesk::CheckBox("Shadows"), GUIRect(left, y - 52, left + 90, y - 52 + 16))->trackValue(shadows);
    place(root, new vesk::CheckBox("Wireframe"), GUIRect(left + 100, y - 52, left + 200, y - 52 + 16))
        ->trackValue(wireframe);
    place(root, new vesk::Slider("Roughness"), GUIRect(left, y - 90, left + 226, y - 70))->trackValue(roughness);

    // The bounds' texture coordinates choose the part of the image shown.
    GUIRect shown = picture(layout);
    shown.setTexCoord(0, 0, 1, 1);
    place(root, new vesk::ImageBox(false), shown)->setImage(skyPicture());
    // Over the picture, light text with a shadow.
    vesk::ListBox* overlay = place(root, new vesk::ListBox("Overlay"), GUIRect(0, 0, 1, 1));
    overlay->setIconMode(vesk::ListBox::ICON_MODE_LEGIBLE);
    overlay->autoSize();
    overlay->getBounds().shiftTo(shown.getX1() - 4 - overlay->getBounds().getWidth(), shown.getY1() - 24);
}

// The left column's editing widgets: a text box, two list boxes and tabs.
void buildEditors(vesk::Control& root, const Layout& layout)
{
    static std::string material = "Brushed steel";
    static int toneMapping = 1, view = 2;
    const float y = layout.y, left = layout.left;
    place(root, new vesk::TextBox(nullptr), GUIRect(left, y - 120, left + 226, y - 100))->trackValue(material);

    vesk::ListBox* tone = place(root, new vesk::ListBox("Tone mapping"), GUIRect(0, 0, 1, 1));
    for (const char* item : {"Linear", "Filmic", "", "Reinhard", "ACES fitted"})
        tone->addItem(item);
    tone->trackValue(toneMapping);
    tone->autoSize();
    tone->getBounds().shiftTo(left + 226 - tone->getBounds().getWidth(), y - 152);
    // An icon-only list box shows its choice beside the icon.
    vesk::ListBox* views = place(root, new vesk::ListBox(nullptr), GUIRect(left, y - 152, left + 20, y - 132));
    views->setIconMode(vesk::ListBox::ICON_MODE_MENU);
    for (const char* item : {"Front", "Side", "Top"})
        views->addItem(item);
    views->trackValue(view);

    vesk::TabSelector* tabs = place(root, new vesk::TabSelector, GUIRect(left, y - 190, left + 226, y - 170));
    for (const char* label : {"Scene", "Render", "Post"})
        tabs->addTab(label);
    tabs->selectTab(1);
}

// The middle column: an open drawer with widgets, a closed minor one and a
// scroll box over a long panel, scrolled a little.
void buildMaterialDrawers(vesk::Control& root, const Layout& layout)
{
    static bool twoSided = false, shadows[40] = {true, false, true, true, false, true};
    static float gloss = 0.6f, albedo[3] = {0.9f, 0.75f, 0.4f};
    const float y = layout.y, middle = layout.middle;
    vesk::SmartReference<vesk::Control> content = new vesk::Control;
    // A power curve: more travel for the small values.
    vesk::Slider* glossSlider = place(*content, new vesk::Slider("Gloss"), GUIRect(8, 64, 222, 84));
    glossSlider->setLogScale(2);
    glossSlider->trackValue(gloss);
    place(*content, new vesk::CheckBox("Two-sided"), GUIRect(8, 38, 100, 54))->trackValue(twoSided);
    // The albedo well inside the drawer, so that the drawer does not lie
    // over it and take its clicks.
    vesk::Text* albedoLabel = place(*content, new vesk::Text("Albedo color"), GUIRect());
    albedoLabel->autoSize();
    albedoLabel->getBounds().shiftTo(8, 14);
    vesk::ColorPicker* albedoWell = place(*content, new vesk::ColorPicker(nullptr), GUIRect());
    albedoWell->autoSize();
    albedoWell->getBounds().shiftTo(200, 14);
    albedoWell->trackColor(albedo);
    vesk::Drawer* material = new vesk::Drawer("Material");
    material->setContainedControl(content);
    place(root, material, GUIRect(middle, y - 260, middle + 230, y - 150));
    vesk::Drawer* lights = place(root, new vesk::Drawer("Lights"), GUIRect(middle, y - 300, middle + 230, y - 283));
    lights->setMinor(true);
    lights->setOpen(false);

    vesk::SmartReference<vesk::AutoWindow> listing = new vesk::AutoWindow(nullptr);
    char label[32];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(label, sizeof(label), "Light %d casts shadows", i + 1);
        vesk::CheckBox* box = new vesk::CheckBox(label);
        box->autoSize();
        box->trackValue(shadows[i]);
        listing->addElement(vesk::SmartReference<vesk::Control>(box));
        listing->addReturn(1);
    }
    vesk::ScrollBox* scroller = new vesk::ScrollBox;
    scroller->setContainedControl(listing);
    place(root, scroller, GUIRect(middle, layout.bounds.getY0() + 16, middle + 230, y - 318));
    scroller->scroll(-40);
}

// Two panels in an auto-layout window with a separator between them, which
// trades height between the two when dragged.
void buildSeparatedPanels(vesk::Control& root, const Layout& layout)
{
    vesk::SmartReference<vesk::AutoWindow> window = new vesk::AutoWindow(nullptr);
    vesk::SmartReference<vesk::Control> upper = new Panel("Upper panel"), lower = new Panel("Lower panel");
    upper->setBounds(GUIRect(0, 0, 10, 56));
    lower->setBounds(GUIRect(0, 0, 10, 40));
    vesk::SmartReference<vesk::Separator> separator = new vesk::Separator;
    separator->setSeparatedControls(upper, lower, 20);
    separator->setParentLayout(window.get());
    for (const vesk::SmartReference<vesk::Control>& element :
         {upper, vesk::SmartReference<vesk::Control>(separator), lower}) {
        window->addElement(element);
        window->addReturn(1);
    }
    const float bottom = layout.bounds.getY0() + 16;
    window->setBounds(GUIRect(layout.left, bottom, layout.left + 226, bottom + 100));
    float width = 0, height = 0;
    bool stretchWidth = false, stretchHeight = false;
    window->getDesiredSize(width, height, stretchWidth, stretchHeight);
    window->setBounds(GUIRect(layout.left, bottom, layout.left + 226, bottom + height));
    root.add(window);
}

// The text box being edited, part of its text selected, and the tone
// mapping list box's menu open with an item under the pointer.
void showEditing(vesk::Control& root)
{
    for (uint32_t i = 0; i < root.getChildCount(); ++i) {
        vesk::SmartReference<vesk::Control> child = root.getChild(i);
        if (vesk::TextBox* box = dynamic_cast<vesk::TextBox*>(child.get())) {
            vesk::GUI::setFocus(child);
            const GUIRect& bounds = box->getBounds();
            const float start = box->getFont().getStringWidth(box->getText(), 8);
            box->mouseDown(vesk::Control::MOUSE_BUTTON_LEFT, bounds.getX0() + 3 + start, bounds.getCenterY());
            box->mouseDrag(vesk::Control::MOUSE_BUTTON_LEFT, bounds.getX1() - 2, bounds.getCenterY(), 0, 0);
        }
        vesk::ListBox* list = dynamic_cast<vesk::ListBox*>(child.get());
        if (list && std::strcmp(list->getText(), "Tone mapping") == 0) {
            list->mouseDown(vesk::Control::MOUSE_BUTTON_LEFT, 0, 0);
            list->getMenu()->highlightItem(3);
        }
    }
}

void buildControls(float width, float height)
{
    vesk::SmartReference<vesk::Control> root = new vesk::Control;
    root->setBounds(GUIRect(0, 0, width, height));
    const Layout layout = layoutFor(width, height);
    buildWidgets(*root, layout);
    buildEditors(*root, layout);
    buildMaterialDrawers(*root, layout);
    buildSeparatedPanels(*root, layout);
    vesk::SmartReference<vesk::AutoWindow> panel = new vesk::AutoWindow("Auto-layout");
    addRow(*panel, {"Left", nullptr, "Right"});
    addRow(*panel, {nullptr, "Centred", nullptr});
    addRow(*panel, {"Exposure", nullptr, "[3+1.5] EV"});
    addRow(*panel, {"A", nullptr, "B", nullptr, "C"});
    // Arranged once to learn the height the rows need, then fitted to it
    // with the top kept.
    const float left = 532, top = 200, panelWidth = 250;
    panel->setBounds(GUIRect(left, 0, left + panelWidth, top));
    float desiredWidth = 0, desiredHeight = 0;
    bool stretchWidth = false, stretchHeight = false;
    panel->getDesiredSize(desiredWidth, desiredHeight, stretchWidth, stretchHeight);
    panel->setBounds(GUIRect(left, top - desiredHeight, left + panelWidth, top));
    root->add(panel);
    // The wells and the texture box with their shared windows, which open
    // over the columns (the options window over the picture below the box).
    buildColorWells(*root, layout);
    buildTextureBox(*root, layout);
    // One frame's animation, so that bound fields show their values in the
    // screenshot too (before the menu opens: a frame without the pointer
    // on it would close it).
    root->animate();
    // Last, so that its open menu lies over everything.
    buildMenuBar(*root, layout);
    vesk::GUI::setRoot(root);
    showEditing(*root);
}

// The controls, the shared windows and their textures go while the device
// is still there.
void releaseControls()
{
    vesk::GUI::reset();
    sBoxTexture = nullptr;
}

void drawControls(float width, float height)
{
    vesk::GUI::getRoot()->setBounds(GUIRect(0, 0, width, height));
    vesk::GUI::draw();
}

// The material of the panel page; let go before the device.
vesk::SmartReference<vesk::MaterialResource>& panelMaterial()
{
    static vesk::SmartReference<vesk::MaterialResource> sMaterial;
    return sMaterial;
}

// A material's panel as the properties window shows it.
void buildMaterialPage(float width, float height, const char* archive)
{
    vesk::SmartReference<vesk::MaterialResource>& material = panelMaterial();
    material = archive ? vesk::MaterialResource::createFromSubstance("Substance", archive)
                       : vesk::MaterialResource::create(nullptr, nullptr);
    vesk::SmartReference<vesk::Control> root = new vesk::Control;
    root->setBounds(GUIRect(0, 0, width, height));
    if (material) {
        vesk::SmartReference<vesk::AutoWindow> panel = new vesk::AutoWindow("Material");
        material->placeGUI(panel.get());
        // The archive's drawer alone open, so its inputs fit the shot.
        for (int slot = 0; archive && slot < vesk::SLOT_EXTRA; ++slot)
            if (material->getSlotGUI(slot).drawer)
                material->getSlotGUI(slot).drawer->setOpen(false);
        panel->setBounds(GUIRect(20, 20, 340, height - 20));
        root->add(panel);
    }
    vesk::GUI::setRoot(root);
}

vesk::Font openFont()
{
    Font font(100);
    font.open(vesk::FontSheet::create("data/gui/font/segoeUI9.ini", "data/gui/font/segoeUI9.tga", 0));
    font.setKerningMultiplier(-1.0f / font.getSize());
    font.setColor(0, 0, 0, 1);
    return font;
}

// The gallery, or with material set the material panel page.
int screenshot(const char* path, bool material, const char* archive)
{
    const int width = material ? sPanelShotWidth : sShotWidth;
    const int height = material ? sPanelShotHeight : sShotHeight;
    // Kept until the process exits: tearing the context down makes
    // LeakSanitizer report the driver's own memory.
    static vesk::OffscreenGLWindow* sContext = new vesk::OffscreenGLWindow();
    if (!sContext->open(64, 64)) {
        std::fprintf(stderr, "gui_demo: %s\n", sContext->getError().c_str());
        return 1;
    }
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    // An sRGB texture, so that blending happens in linear light and the
    // picture is stored encoded, as on the window's display.
    cpr::Texture color;
    cpr::TextureDesc colorDesc;
    colorDesc.width = width;
    colorDesc.height = height;
    colorDesc.sRGB = true;
    colorDesc.renderTarget = true;
    cpr::FrameBuffer target;
    cpr::FrameBufferDesc targetDesc;
    targetDesc.slots[cpr::FRAME_BUFFER_COLOR0].texture = &color;
    if (!cpr::Render::create(desc) || !color.create(colorDesc, nullptr) || !target.create(targetDesc) ||
        !GUIDraw::init()) {
        std::fprintf(stderr, "gui_demo: the render device was not created\n");
        return 1;
    }
    cpr::Render::setFrameBuffer(&target);
    if (material) {
        cpr::Render::setClearColor(0.16f, 0.16f, 0.16f, 1.0f);
        cpr::Render::clear(cpr::CLEAR_COLOR);
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        cpr::Mat::loadOrtho(0, width, 0, height, -1, 1, 0);
        buildMaterialPage(width, height, archive);
    } else {
        drawGallery(width, height, openFont());
        buildControls(width, height);
    }
    drawControls(width, height);
    releaseControls();
    panelMaterial() = nullptr;
    vesk::Resource::cleanCache(0, INT_MAX);
    const vesk::SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    if (!picture)
        return 1;
    cpr::Render::copyFrameBufferToMemory(picture->getPlane(0, 0)->data, {0, 0, width, height},
                                         cpr::FRAME_BUFFER_COLOR0);
    return vesk::ImageLoader::writeFile(picture, path) ? 0 : 1;
}

// Holds the left button on the long list's down arrow for a time of the live
// loop, through the window system's own event queue, then lets go, prints
// how far the list scrolled and asks the program to end. The time is the
// real one, so a clock that does not advance shows as no scrolling.
class ArrowHold
{
public:
    explicit ArrowHold(double seconds) : mSeconds(seconds) {}

    // Once a frame, after the GUI's update; true when the hold is over.
    bool step(vesk::GraphicsWindow& window)
    {
        // The gallery is built before the first draw, after the first update.
        const vesk::ScrollBox* list = longList();
        if (!list)
            return false;
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (mStart < 0.0) {
            mStartOffset = list->getScrollOffset();
            mStart = now;
            pushButton(SDL_MOUSEBUTTONDOWN, *list, window);
            return false;
        }
        if (!mReleased) {
            if (now - mStart >= mSeconds) {
                pushButton(SDL_MOUSEBUTTONUP, *list, window);
                mReleased = true;
            }
            return false;
        }
        std::printf("scrolled %.0f\n", std::fabs(list->getScrollOffset() - mStartOffset));
        return true;
    }

private:
    static const vesk::ScrollBox* longList()
    {
        const vesk::SmartReference<vesk::Control> root = vesk::GUI::getRoot();
        for (uint32_t i = 0; root && i < root->getChildCount(); ++i)
            if (const vesk::ScrollBox* list = dynamic_cast<const vesk::ScrollBox*>(root->getChild(i).get()))
                return list;
        return nullptr;
    }

    // A press or release on the down arrow at the list's bottom right.
    static void pushButton(uint32_t type, const vesk::ScrollBox& list, vesk::GraphicsWindow& window)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = int(list.getBounds().getX1()) - 6;
        event.button.y = window.getHeight() - 1 - (int(list.getBounds().getY0()) + 5);
        SDL_PushEvent(&event);
    }

    double mSeconds;
    double mStart = -1.0;
    float mStartOffset = 0.0f;
    bool mReleased = false;
};

// How long the arrow may be held, in seconds.
constexpr double sShortestHold = 0.1;
constexpr double sLongestHold = 60.0;

// The window's live loop; with a hold time, the arrow hold above drives it
// and ends it.
int interactive(char* program, double holdSeconds)
{
    Font font(16);
    ArrowHold hold(holdSeconds);
    vesk::WindowShell* running = nullptr;
    int builtWidth = 0, builtHeight = 0;
    vesk::ShellHooks hooks;
    hooks.boot = [](int, char**) {};
    hooks.init = [&](vesk::GraphicsWindow&) {
        GUIDraw::init();
        font = openFont();
        vesk::AppClock::init();
    };
    // The clock advances every frame: scroll arrows, the caret's blink, key
    // repeat and double clicks run on it.
    hooks.update = [&](vesk::GraphicsWindow& window, const vesk::Input& input) {
        vesk::AppClock::tick(-1.0f);
        vesk::GUI::update(input);
        if (holdSeconds > 0.0 && hold.step(window))
            running->quit();
    };
    hooks.input = [](vesk::GraphicsWindow&, const vesk::Input& input) { vesk::GUI::dispatch(input); };
    // The gallery is laid out for the window's size, again after each change.
    hooks.resize = [&](vesk::GraphicsWindow& window) {
        if (window.getWidth() == builtWidth && window.getHeight() == builtHeight)
            return;
        builtWidth = window.getWidth();
        builtHeight = window.getHeight();
        releaseControls();
        buildControls(float(builtWidth), float(builtHeight));
    };
    hooks.draw = [&](vesk::GraphicsWindow& window) {
        GUIDraw::setPixelRatio(window.getPointToPixelMultiplier());
        drawGallery(float(window.getWidth()), float(window.getHeight()), font);
        drawControls(float(window.getWidth()), float(window.getHeight()));
    };
    vesk::WindowShell shell(hooks);
    running = &shell;
    const int status = shell.run(1, &program);
    releaseControls();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv,
                                 {{"--hold-scroll-arrow", vesk::CommandLine::OPTION_DECIMAL, sShortestHold, sLongestHold},
                                  {"--screenshot", vesk::CommandLine::OPTION_PATH},
                                  {"--material", vesk::CommandLine::OPTION_PATH}});
    const std::string usage = vesk::StringFormat::text(
        "usage: gui_demo [--hold-scroll-arrow SECONDS | --screenshot OUT.png | --material OUT.png [ARCHIVE.sbsar]]  "
        "(SECONDS from %g to %g)",
        sShortestHold, sLongestHold);
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    const bool hold = line.has("--hold-scroll-arrow");
    const bool material = line.has("--material");
    const bool shot = material || line.has("--screenshot");
    const std::vector<std::string>& archives = line.getOperands();
    if (int(hold) + int(material) + int(line.has("--screenshot")) > 1 || archives.size() > (material ? 1u : 0u))
        return vesk::CommandLine::refuse(usage);
    if (!vesk::moveToDataFolder("gui_demo"))
        return 1;
    if (shot) {
        const std::string out = line.value(material ? "--material" : "--screenshot");
        return screenshot(out.c_str(), material, archives.empty() ? nullptr : archives[0].c_str());
    }
    return interactive(argv[0], line.number("--hold-scroll-arrow"));
}
