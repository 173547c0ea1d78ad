// Shows what the GUI toolkit draws, in one window: skinned and nine-slice
// frames of every skin, text with colour codes, wrapped text, the degree
// sign and a scissored region, laid out as a believable panel. Where a
// widget of its own does not exist yet, its skins are drawn directly.
//
//   gui_demo                       opens a window
//   gui_demo --screenshot OUT.png  renders one frame off screen to a PNG
//   gui_demo --material OUT.png [ARCHIVE.sbsar]
//                                  the same for the material panel of the
//                                  default material, or of a material made
//                                  from a Substance archive
//
// Run from the folder that holds "data" (the build folder does).
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/CheckBox.h"
#include "corvane/gui/Font.h"
#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIRect.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/gui/KeyShortcut.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/Text.h"
#include "corvane/material/MaterialResource.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/shell/GraphicsWindow.h"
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

constexpr int sShotWidth = 820;
constexpr int sShotHeight = 600;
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

// A rectangle showing the whole texture once.
GUIRect quad(float x0, float y0, float x1, float y1)
{
    GUIRect rect(x0, y0, x1, y1);
    rect.setTexCoord(0, 0, 1, 1);
    return rect;
}

void frame(const char* name, const GUIRect& rect, bool centre = true)
{
    GUIDraw::begin(&skin(name).getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::stretchedFrameRect(rect, skinWidth(name), skinHeight(name), centre);
    GUIDraw::end();
}

void image(const char* name, float x, float y)
{
    GUIDraw::begin(&skin(name).getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(quad(x, y, x + skinWidth(name), y + skinHeight(name)));
    GUIDraw::end();
}

void fill(const GUIRect& rect, const float color[4])
{
    GUIRect quad = rect;
    quad.setColor(color);
    GUIDraw::begin(nullptr, GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(quad);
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

void textBox(const Font& font, const GUIRect& bounds, const char* value, int selectFrom, int selectTo)
{
    frame("textboxframe.tga", bounds);
    Origin origin(bounds.getX0() + 3, bounds.getY0() + std::floor((bounds.getHeight() - font.getSize()) * 0.5f));
    GUIDraw::begin(&skin("textboxselection.tga").getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(GUIRect(font.getStringWidth(value, selectFrom), 0, font.getStringWidth(value, selectTo),
                          font.getSize()));
    GUIDraw::end();
    font.print("%s", value);
    text(font, std::floor(font.getStringWidth(value, selectTo) - 0.125f * font.getSize()), 2, "|");
}

void listBox(const Font& font, float right, float y, const char* label, const char* icon, bool legible)
{
    const float iw = skinWidth(icon);
    image(icon, right - iw, y);
    if (!label)
        return;
    const float x = right - iw - font.getStringWidth(label, Font::sNoLimit) - std::floor(0.2f * font.getSize());
    const float textY = y + std::floor((skinHeight(icon) - font.getSize()) * 0.5f);
    if (!legible) {
        text(font, x, textY, "%s", label);
        return;
    }
    Font shadow = font;
    shadow.setColor(0, 0, 0, 0.9f);
    text(shadow, x + 1, textY - 1, "%s", label);
    Font light = font;
    light.setColor(0.8f, 0.8f, 0.8f, 0.8f);
    text(light, x, textY, "%s", label);
}

void tabs(const Font& font, const GUIRect& bounds, const char* const* labels, int count, int selected)
{
    const float tw = bounds.getWidth() / float(count), h = skinHeight("tabselectorbutton.tga");
    for (int i = 0; i < count; ++i) {
        const char* name = i == selected ? "tabselectorbuttonpressed.tga" : "tabselectorbutton.tga";
        const GUIRect tab(bounds.getX0() + float(i) * tw, bounds.getY0(), bounds.getX0() + float(i + 1) * tw,
                          bounds.getY0() + h);
        GUIDraw::begin(&skin(name).getTexture(), GUIDraw::FILL_TEXTURE);
        GUIDraw::stretchedFrameRect(tab, skinWidth("tabselectorbutton.tga"), h, true);
        GUIDraw::end();
        text(font, std::floor((tw - font.getStringWidth(labels[i], Font::sNoLimit)) * 0.5f + tab.getX0()),
             tab.getY0() + std::floor((h - font.getSize()) * 0.5f) - 1, "%s", labels[i]);
    }
}

void drawer(const Font& font, const GUIRect& bounds, const char* title, bool open, bool minor)
{
    frame("drawershadow.tga", GUIRect(bounds.getX0() - 4, bounds.getY0() - 4, bounds.getX1() + 4, bounds.getY1() + 4),
          false);
    const float s = font.getSize() + 1;
    Origin origin(bounds.getX0(), bounds.getY1() - s);
    frame(minor ? "drawertitlebarframeminor.tga" : "drawertitlebarframe.tga", GUIRect(0, 0, bounds.getWidth(), s));
    const char* icon = open ? "drawerbuttonminus.tga" : "drawerbuttonplus.tga";
    image(icon, std::floor(s / 2 - skinWidth(icon) / 2), std::floor(s / 2 - skinHeight(icon) / 2));
    text(font, s, 0, "%s", title);
}

void scrollBox(const Font& font, const GUIRect& bounds, const char* content)
{
    const float W = bounds.getWidth(), H = bounds.getHeight();
    const float gw = skinWidth("scrollgutter.tga"), uh = skinHeight("scrollbuttonup.tga");
    const float dh = skinHeight("scrollbuttondown.tga");
    Origin origin(bounds.getX0(), bounds.getY0());
    frame("scrollgutter.tga", GUIRect(W - gw, dh, W, H - uh));
    image("scrollbuttondown.tga", W - gw, 0);
    image("scrollbuttonuppressed.tga", W - gw, H - uh);
    frame("scrollframe.tga", GUIRect(0, 0, W - gw, H));
    frame("scrollbar.tga", GUIRect(W - gw, dh + 30, W, dh + 62));
    // The content is clipped to the frame's inside, in window pixels.
    GUIDraw::pushScissor({int(bounds.getX0()) + 1, int(bounds.getY0()) + 1, int(W - gw - 2), int(H - 2)}, true);
    Font wrapped = font;
    wrapped.setWrapWidth(W - gw - 10);
    text(wrapped, 5, H - 1 - font.getSize() + 6, "%s", content);
    GUIDraw::popScissor();
}

void colorPicker(const GUIRect& square, float hue)
{
    float hsv[3] = {hue, 1, 1}, rgb[3];
    vesk::ColorSpace::HSVToRGB(rgb, hsv);
    vesk::SmartReference<vesk::TextureResource> gamma =
        vesk::TextureResource::create("data/gui/control/colorpickergamma.tga", cpr::TextureDesc(), 0);
    GUIRect satVal = square;
    satVal.setTexCoord(0, 0, 1, 1);
    satVal.setColorCorner(GUIRect::CORNER_TOP_RIGHT, rgb[0], rgb[1], rgb[2], 1);
    satVal.setColorCorner(GUIRect::CORNER_BOTTOM_RIGHT, rgb[0], rgb[1], rgb[2], 1);
    GUIDraw::begin(gamma ? &gamma->getTexture() : nullptr, GUIDraw::FILL_TEXTURE_GAMMA);
    GUIDraw::rect(satVal);
    GUIDraw::end();
    const float cw = skinWidth("colorpickercursor.tga");
    image("colorpickercursor.tga", std::floor(square.getX0() + 0.7f * square.getWidth() - 0.5f * cw),
          std::floor(square.getY0() + 0.8f * square.getHeight() - 0.5f * cw));
    const GUIRect strip(square.getX1() + 10, square.getY0(), square.getX1() + 26, square.getY1());
    GUIDraw::begin(&skin("colorpickerhue.tga").getTexture(), GUIDraw::FILL_TEXTURE);
    GUIRect hueStrip = strip;
    hueStrip.setTexCoord(0, 0, 1, 1);
    GUIDraw::rect(hueStrip);
    GUIDraw::end();
    image("colorpickerslidercursor.tga", std::floor(strip.getX0() + 8 - 0.5f * skinWidth("colorpickerslidercursor.tga")),
          std::floor(strip.getY0() + hue / 360.0f * strip.getHeight() - 0.5f * skinHeight("colorpickerslidercursor.tga")));
}

void well(const GUIRect& rect, const char* name, float r, float g, float b)
{
    const float color[4] = {r, g, b, 1};
    fill(rect, color);
    frame(name, rect);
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
    const float y = layout.y, left = layout.left, middle = layout.middle, right = layout.right, tb = layout.tb;
    window(font, bounds, "GUI gallery");

    // Left column: text box, list boxes, tabs, below the widgets.
    textBox(font, GUIRect(left, y - 120, left + 226, y - 100), "Brushed steel", 8, 13);
    listBox(font, left + 226, y - 152, "Tone mapping", "listboxarrow.tga", false);
    listBox(font, left + 96, y - 152, nullptr, "listboxmenu.tga", false);
    const char* const tabLabels[] = {"Scene", "Render", "Post"};
    tabs(font, GUIRect(left, y - 190, left + 226, y - 170), tabLabels, 3, 1);
    frame("separator.tga", GUIRect(left, y - 206, left + 226, y - 200));

    // Text: colour codes, the degree sign, tabs, hidden text, wrapping.
    float ty = y - 236;
    text(font, left, ty, "[3Blue] [4green] [5amber] [6orange] [7red] [8purple]");
    text(font, left, ty - 18, "Hue 210\xBA, Ctrl+Z \x97 [1grey] [0black][9 hidden]");
    text(font, left, ty - 36, "Name:\tValue\t\xA9 \x99 \x80 \xE9\xE8\xFC\xDF");
    Font wrapped = font;
    wrapped.setWrapWidth(226);
    text(wrapped, left, ty - 60,
         "Wrapped text breaks at the last space before the line would reach the wrap width; a longword stays whole.");

    // Middle column: drawers, a scroll box.
    drawer(font, GUIRect(middle, y - 260, middle + 230, y - 150), "Material", true, false);
    well(GUIRect(middle + 182, y - 246, middle + 222, y - 228), "colorpickerwell.tga", 0.9f, 0.75f, 0.4f);
    text(font, middle + 8, y - 246, "Albedo color");
    drawer(font, GUIRect(middle, y - 300, middle + 230, y - 283), "Lights", false, true);
    scrollBox(font, GUIRect(middle, bounds.getY0() + 16, middle + 230, y - 318),
              "A scroll box clips its content to the frame: this text is cut off at the frame's edges, top and "
              "bottom, by the scissor stack. Lines further down are hidden until the content scrolls.");

    // Right column: colour picker, wells, texture box.
    colorPicker(GUIRect(right, y - 128, right + 128, y), 210);
    well(GUIRect(right + 164, y - 20, right + 204, y), "colorpickerwell.tga", 0.8f, 0.35f, 0.1f);
    well(GUIRect(right + 164, y - 44, right + 184, y - 24), "colorpickerwell.tga", 0.1f, 0.4f, 0.8f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            well(GUIRect(right + 164 + 15 * c, y - 80 - 15 * r, right + 178 + 15 * c, y - 66 - 15 * r),
                 "colorpickerwell.tga", 0.15f + 0.2f * c, 0.3f + 0.15f * r, 0.6f - 0.1f * c);
    image("textureboxempty.tga", right, tb);
    text(font, right + 38, tb + 20, "Albedo: ");
    Font name = font;
    name.setAlpha(0.7f);
    text(name, right + 38 + font.getStringWidth("Albedo: ", Font::sNoLimit), tb + 20, "none");
    GUIDraw::endScene();
}

// What lies over the widgets: the list box over the image box.
void drawOverControls(float width, float height, const Font& font)
{
    const GUIRect shown = picture(layoutFor(width, height));
    GUIDraw::beginScene();
    listBox(font, shown.getX1() - 4, shown.getY1() - 24, "Overlay", "listboxarrowlegible.tga", true);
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

// The widgets of the gallery, over the skins drawn for the rest; their
// values live as long as the program.
void buildWidgets(vesk::Control& root, const Layout& layout)
{
    static bool shadows = true, wireframe = false, twoSided = false;
    static float roughness = 0.85f, gloss = 0.6f;
    const float y = layout.y, left = layout.left, middle = layout.middle, right = layout.right, tb = layout.tb;
    place(root, new vesk::Button("Render"), GUIRect(left, y - 24, left + 80, y));
    place(root, new vesk::Button("Disabled"), GUIRect(left + 88, y - 24, left + 168, y))->setEnabled(false);
    place(root, new vesk::Button("Small"), GUIRect(left + 176, y - 21, left + 226, y - 3))->setSmall(true);
    place(root, new vesk::CheckBox("Shadows"), GUIRect(left, y - 52, left + 90, y - 52 + 16))->trackValue(shadows);
    place(root, new vesk::CheckBox("Wireframe"), GUIRect(left + 100, y - 52, left + 200, y - 52 + 16))
        ->trackValue(wireframe);
    place(root, new vesk::Slider("Roughness"), GUIRect(left, y - 90, left + 226, y - 70))->trackValue(roughness);
    // A power curve: more travel for the small values.
    vesk::Slider* glossSlider = place(root, new vesk::Slider("Gloss"), GUIRect(middle + 8, y - 196, middle + 222, y - 176));
    glossSlider->setLogScale(2);
    glossSlider->trackValue(gloss);
    place(root, new vesk::CheckBox("Two-sided"), GUIRect(middle + 8, y - 222, middle + 100, y - 206))
        ->trackValue(twoSided);

    place(root, new vesk::Button("Options"), GUIRect(right + 38, tb, right + 90, tb + 18))->setSmall(true);
    const char* const icons[] = {"textureboxpreview.tga", "textureboxedit.tga", "textureboxreload.tga",
                                 "textureboxclear.tga"};
    for (int i = 0; i < 4; ++i)
        place(root, new vesk::Button(nullptr), GUIRect(right + 89 + 19 * i, tb, right + 109 + 19 * i, tb + 18))
            ->setIcon(GUIDraw::createTexture(icons[i], GUIDraw::defaultTextureDesc()));
    // The bounds' texture coordinates choose the part of the image shown.
    GUIRect shown = picture(layout);
    shown.setTexCoord(0, 0, 1, 1);
    place(root, new vesk::ImageBox(false), shown)->setImage(skyPicture());
}

void buildControls(float width, float height)
{
    vesk::SmartReference<vesk::Control> root = new vesk::Control;
    root->setBounds(GUIRect(0, 0, width, height));
    const Layout layout = layoutFor(width, height);
    buildWidgets(*root, layout);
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
    // Last, so that its open menu lies over everything.
    buildMenuBar(*root, layout);
    vesk::GUI::setRoot(root);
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
        drawControls(width, height);
    } else {
        drawGallery(width, height, openFont());
        buildControls(width, height);
        drawControls(width, height);
        drawOverControls(width, height, openFont());
    }
    // The controls and their skins go while the device is still there.
    vesk::GUI::reset();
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

int interactive(int argc, char** argv)
{
    Font font(16);
    vesk::ShellHooks hooks;
    hooks.boot = [](int, char**) {};
    hooks.init = [&](vesk::GraphicsWindow& window) {
        GUIDraw::init();
        font = openFont();
        buildControls(float(window.getWidth()), float(window.getHeight()));
    };
    hooks.update = [](vesk::GraphicsWindow&, const vesk::Input& input) { vesk::GUI::update(input); };
    hooks.resize = [](vesk::GraphicsWindow&) {};
    hooks.draw = [&](vesk::GraphicsWindow& window) {
        GUIDraw::setPixelRatio(window.getPointToPixelMultiplier());
        drawGallery(float(window.getWidth()), float(window.getHeight()), font);
        drawControls(float(window.getWidth()), float(window.getHeight()));
        drawOverControls(float(window.getWidth()), float(window.getHeight()), font);
    };
    vesk::WindowShell shell(hooks);
    const int status = shell.run(argc, argv);
    vesk::GUI::reset();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0)
        return screenshot(argv[2], false, nullptr);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--material") == 0)
        return screenshot(argv[2], true, argc == 4 ? argv[3] : nullptr);
    if (argc != 1) {
        std::fprintf(stderr, "usage: gui_demo [--screenshot OUT.png | --material OUT.png [ARCHIVE.sbsar]]\n");
        return 2;
    }
    return interactive(argc, argv);
}
