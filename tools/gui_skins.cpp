// Paints the GUI's skin images into data/gui/control, and the gizmo's line
// textures, the viewport guides' icons and the watermark's logo into
// data/gui/viewport: a quiet, flat, dark look with one blue accent. Shapes are signed-distance shapes sampled 4 x 4 per texel; colours are given as sRGB, composited and
// premultiplied in linear light, then stored sRGB-encoded as TGA, which is
// how the GUI loads them (sRGB decoding, premultiplied blending). The
// nine-slice frames have even sizes no larger than the smallest rectangle
// they are drawn into. The colour picker's two ramps are made here too:
// "colorpickergamma.tga", read without sRGB decoding, stores its height as
// a grey value (0 at the bottom, 255 at the top), and "colorpickerhue.tga"
// shows hue t x 360 at height t. Given a second folder, it paints the
// program's icon there as the desktop's icon themes hold it
// (SIZE/apps/corvane.png, straight alpha): the logo's capital and accent
// on a dark tile.
//
//   gui_skins GUI_FOLDER [ICON_FOLDER]      (data/gui data/desktop/hicolor)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"
#include "corvane/platform/core/CommandLine.h"

namespace {

// A straight sRGB colour as written in a palette.
struct Color
{
    float r, g, b, a;
};

constexpr Color hex(uint32_t rgb, float a = 1.0f)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, a};
}

// The palette: the controls' labels are black, so surfaces that carry
// text stay mid grey, light enough for 4.5:1 against black (the darkest,
// the unchosen tab, just reaches it), while edges, tracks and gutters go
// darker; one blue accent marks what is pressed or chosen.
constexpr Color sPanel = hex(0x7E8187);
constexpr Color sPanelEdge = hex(0x3A3C40);
constexpr Color sTitle = hex(0x8D9096);
constexpr Color sRaised = hex(0x989CA2);
constexpr Color sRaisedEdge = hex(0x55585E);
constexpr Color sField = hex(0xA2A6AD);
constexpr Color sFieldEdge = hex(0x4A4D52);
constexpr Color sSunken = hex(0x55585E);
constexpr Color sSunkenEdge = hex(0x4A4D52);
constexpr Color sGlyph = hex(0x26282B);
constexpr Color sGlyphDim = hex(0x4A4D52);
constexpr Color sAccent = hex(0x4F8DE6);
constexpr Color sAccentEdge = hex(0x2F6CC4);
constexpr Color sWhite = hex(0xFFFFFF);
constexpr Color sShadow = hex(0x000000, 0.5f);

// Signed distance of a point to a shape: negative inside.
using Shape = std::function<float(float x, float y)>;

Shape roundBox(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
        const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
        const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
        return outside + std::min(std::max(dx, dy), 0.0f) - radius;
    };
}

// The band of a shape's edge, width wide, inside the shape.
Shape inner(Shape shape, float width)
{
    return [=](float x, float y) {
        const float d = shape(x, y);
        return std::max(d, -d - width);
    };
}

Shape segment(float ax, float ay, float bx, float by, float width)
{
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
        const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        return std::hypot(px - ex * t, py - ey * t) - width * 0.5f;
    };
}

Shape polyline(std::vector<float> points, float width)
{
    return [=](float x, float y) {
        float d = 1e9f;
        for (size_t i = 0; i + 3 < points.size(); i += 2)
            d = std::min(d, segment(points[i], points[i + 1], points[i + 2], points[i + 3], width)(x, y));
        return d;
    };
}

Shape ring(float cx, float cy, float radius, float width)
{
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - width * 0.5f; };
}

// The part of a ring from angle a0 to a1 (degrees, counter-clockwise from
// +x with y up, a0 < a1), with round ends.
Shape arc(float cx, float cy, float radius, float width, float a0, float a1)
{
    const float r0 = a0 * vesk::MathUtil::sDegreesToRadians, r1 = a1 * vesk::MathUtil::sDegreesToRadians;
    const float x0 = cx + radius * std::cos(r0), y0 = cy - radius * std::sin(r0);
    const float x1 = cx + radius * std::cos(r1), y1 = cy - radius * std::sin(r1);
    return [=](float x, float y) {
        float angle = std::atan2(cy - y, x - cx);
        while (angle < r0)
            angle += 2.0f * vesk::MathUtil::sPi;
        if (angle <= r1)
            return std::fabs(std::hypot(x - cx, y - cy) - radius) - width * 0.5f;
        return std::min(std::hypot(x - x0, y - y0), std::hypot(x - x1, y - y1)) - width * 0.5f;
    };
}

// A convex polygon given by its corners in order, either way round. Only
// the sign is exact, which is all that coverage needs.
Shape convex(std::vector<float> points)
{
    float area = 0.0f;
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += points[2 * i] * points[2 * j + 1] - points[2 * j] * points[2 * i + 1];
    }
    const float turn = area < 0.0f ? -1.0f : 1.0f;
    return [=](float x, float y) {
        float d = -1e9f;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const float ex = points[2 * j] - points[2 * i], ey = points[2 * j + 1] - points[2 * i + 1];
            const float cross = ex * (y - points[2 * i + 1]) - ey * (x - points[2 * i]);
            d = std::max(d, -turn * cross / std::hypot(ex, ey));
        }
        return d;
    };
}

// The shape drawn k times larger.
Shape scaled(Shape shape, float k)
{
    return [=](float x, float y) { return shape(x / k, y / k) * k; };
}

// Where any of the shapes is.
Shape unite(std::vector<Shape> shapes)
{
    return [=](float x, float y) {
        float d = 1e9f;
        for (const Shape& shape : shapes)
            d = std::min(d, shape(x, y));
        return d;
    };
}

// Premultiplied linear RGBA texels, row 0 at the top.
class Canvas
{
public:
    Canvas(int width, int height) : mWidth(width), mHeight(height), mTexels(size_t(width) * height * 4, 0.0f) {}

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Composites the colour over the canvas where the shape covers it.
    void fill(const Shape& shape, Color color)
    {
        float rgb[3] = {color.r, color.g, color.b};
        vesk::ColorSpace::sRGBToLinear(rgb, rgb);
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                over(x, y, rgb, color.a * coverage(shape, x, y));
    }

    // A texel set as is, straight sRGB colour.
    void set(int x, int y, Color color)
    {
        float rgb[3] = {color.r, color.g, color.b};
        vesk::ColorSpace::sRGBToLinear(rgb, rgb);
        float* t = texel(x, y);
        for (int i = 0; i < 3; ++i)
            t[i] = rgb[i] * color.a;
        t[3] = color.a;
    }

    // A premultiplied linear texel as it is.
    void store(int x, int y, const float rgba[4]) { std::copy(rgba, rgba + 4, texel(x, y)); }

    // sRGB-encoded BGRA bytes, rows bottom first; with raw, the texels'
    // values are stored as they are (an image read without sRGB decoding);
    // with straight, colour is not multiplied by alpha (a picture for
    // other programs).
    vesk::SmartReference<vesk::Image> toImage(bool raw, bool straight) const
    {
        const vesk::SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(mWidth, mHeight, cpr::PIXEL_FORMAT_BGRA8));
        if (!image)
            return image;
        uint8_t* out = image->getPlane(0, 0)->data;
        for (int row = 0; row < mHeight; ++row) {
            for (int x = 0; x < mWidth; ++x) {
                const float* t = const_cast<Canvas*>(this)->texel(x, mHeight - 1 - row);
                const float unmultiply = straight && t[3] > 0.0f ? 1.0f / t[3] : 1.0f;
                float rgb[3] = {t[0] * unmultiply, t[1] * unmultiply, t[2] * unmultiply};
                if (!raw)
                    vesk::ColorSpace::linearTosRGB(rgb, rgb);
                uint8_t* p = out + (size_t(row) * mWidth + x) * 4;
                p[0] = toByte(rgb[2]);
                p[1] = toByte(rgb[1]);
                p[2] = toByte(rgb[0]);
                p[3] = toByte(t[3]);
            }
        }
        return image;
    }

private:
    static uint8_t toByte(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

    float* texel(int x, int y) { return &mTexels[(size_t(y) * mWidth + x) * 4]; }

    static float coverage(const Shape& shape, int x, int y)
    {
        constexpr int n = 4;
        int inside = 0;
        for (int sy = 0; sy < n; ++sy)
            for (int sx = 0; sx < n; ++sx)
                inside += shape(float(x) + (float(sx) + 0.5f) / n, float(y) + (float(sy) + 0.5f) / n) < 0.0f;
        return float(inside) / float(n * n);
    }

    void over(int x, int y, const float rgb[3], float alpha)
    {
        float* t = texel(x, y);
        for (int i = 0; i < 3; ++i)
            t[i] = rgb[i] * alpha + t[i] * (1.0f - alpha);
        t[3] = alpha + t[3] * (1.0f - alpha);
    }

    int mWidth;
    int mHeight;
    std::vector<float> mTexels;
};

// A filled frame with a one-texel edge.
void frame(Canvas& c, Color fillColor, Color edge, float radius)
{
    const Shape box = roundBox(0, 0, float(c.width()), float(c.height()), radius);
    c.fill(box, fillColor);
    c.fill(inner(box, 1.0f), edge);
}

// A soft shadow fading out towards the image's edges: the inner part of a
// nine-slice, dark at the centre.
void softShadow(Canvas& c)
{
    const float w = float(c.width()), h = float(c.height());
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const float fx = std::min(float(x) + 0.5f, w - float(x) - 0.5f) / (w * 0.5f);
            const float fy = std::min(float(y) + 0.5f, h - float(y) - 0.5f) / (h * 0.5f);
            const float f = std::clamp(std::min(fx, fy), 0.0f, 1.0f);
            c.set(x, y, {0, 0, 0, sShadow.a * f * f});
        }
    }
}

void chevron(Canvas& c, float cx, float cy, float size, bool down, Color color)
{
    const float s = down ? 1.0f : -1.0f;
    c.fill(polyline({cx - size, cy - s * size * 0.5f, cx, cy + s * size * 0.5f, cx + size, cy - s * size * 0.5f}, 1.8f),
           color);
}

void scrollButton(Canvas& c, bool down, bool pressed)
{
    c.fill(roundBox(1, 1, 11, 11, 2), pressed ? sAccent : sRaised);
    chevron(c, 6, 6, 3, down, pressed ? sWhite : sGlyph);
}

void listIcon(Canvas& c, bool menu, bool legible)
{
    const Shape box = roundBox(0, 0, float(c.width()), float(c.height()), 2);
    c.fill(box, legible ? hex(0x000000, 0.45f) : sRaised);
    if (!legible)
        c.fill(inner(box, 1.0f), sRaisedEdge);
    const Color glyph = legible ? sWhite : sGlyph;
    if (!menu) {
        chevron(c, 10, 10, 4.0f, true, glyph);
        return;
    }
    for (float y : {6.5f, 10.0f, 13.5f})
        c.fill(segment(5.5f, y, 14.5f, y, 1.6f), glyph);
}

void checkMark(Canvas& c, float x, float y, float size, Color color)
{
    c.fill(polyline({x, y, x + size * 0.35f, y + size * 0.35f, x + size, y - size * 0.45f}, 1.6f), color);
}

// The outliner's expander: the row's tick with a box holding a plus
// (closed) or a minus (open) on the tree line.
void expander(Canvas& c, bool closed)
{
    c.fill(segment(7, 9.5f, 17, 9.5f, 1), sGlyphDim);
    const Shape box = roundBox(3, 5, 12, 14, 1.5f);
    c.fill(box, sField);
    c.fill(inner(box, 1.0f), sGlyph);
    c.fill(segment(5, 9.5f, 10, 9.5f, 1), sGlyph);
    if (closed)
        c.fill(segment(7.5f, 7, 7.5f, 12, 1), sGlyph);
}

// A white outliner icon with a dark rim.
void outlineIcon(Canvas& c, const Shape& shape)
{
    c.fill(shape, sWhite);
    c.fill(inner(shape, 1.0f), sGlyph);
}

// The visibility eye's outline: two arcs meeting at the corners.
Shape eye()
{
    return unite({arc(8, 15.5f, 8.5f, 1.2f, 40, 140), arc(8, 4.5f, 8.5f, 1.2f, 220, 320)});
}

struct Skin
{
    const char* name;
    int width;
    int height;
    std::function<void(Canvas&)> paint;
    bool raw = false;
    bool straight = false;
};

std::vector<Skin> skins()
{
    return {
        // Windows.
        {"windowframe.tga", 8, 8, [](Canvas& c) { frame(c, sPanel, sPanelEdge, 0); }},
        {"windowtitlebar.tga", 8, 18,
         [](Canvas& c) {
             c.fill(roundBox(0, 0, 8, 18, 0), sTitle);
             c.fill(segment(-1, 17.5f, 9, 17.5f, 1), sRaisedEdge);
         }},
        {"windowshadow.tga", 12, 12, softShadow},
        // Drawer, scroll box, separator, tabs.
        {"drawertitlebarframe.tga", 8, 8, [](Canvas& c) { frame(c, sRaised, sRaisedEdge, 0); }},
        {"drawertitlebarframeminor.tga", 8, 8, [](Canvas& c) { frame(c, hex(0x888B91), sRaisedEdge, 0); }},
        {"drawerbuttonplus.tga", 10, 10,
         [](Canvas& c) {
             c.fill(segment(1.5f, 5, 8.5f, 5, 1.4f), sGlyph);
             c.fill(segment(5, 1.5f, 5, 8.5f, 1.4f), sGlyph);
         }},
        {"drawerbuttonminus.tga", 10, 10, [](Canvas& c) { c.fill(segment(1.5f, 5, 8.5f, 5, 1.4f), sGlyph); }},
        {"drawershadow.tga", 8, 8, softShadow},
        {"scrollframe.tga", 8, 8, [](Canvas& c) { frame(c, hex(0x76797F), sSunkenEdge, 0); }},
        {"scrollgutter.tga", 12, 8, [](Canvas& c) { c.fill(roundBox(0, 0, 12, 8, 0), sSunken); }},
        {"scrollbar.tga", 12, 12, [](Canvas& c) { c.fill(roundBox(2, 1, 10, 11, 3), hex(0xA3A7AD)); }},
        {"scrollbuttonup.tga", 12, 12, [](Canvas& c) { scrollButton(c, false, false); }},
        {"scrollbuttonuppressed.tga", 12, 12, [](Canvas& c) { scrollButton(c, false, true); }},
        {"scrollbuttondown.tga", 12, 12, [](Canvas& c) { scrollButton(c, true, false); }},
        {"scrollbuttondownpressed.tga", 12, 12, [](Canvas& c) { scrollButton(c, true, true); }},
        {"separator.tga", 8, 6, [](Canvas& c) { c.fill(segment(-1, 3, 9, 3, 1), sSunkenEdge); }},
        {"tabselectorbutton.tga", 8, 20, [](Canvas& c) { frame(c, hex(0x74777D), sSunkenEdge, 0); }},
        {"tabselectorbuttonpressed.tga", 8, 20,
         [](Canvas& c) {
             frame(c, sTitle, sSunkenEdge, 0);
             c.fill(roundBox(1, 17, 7, 19, 0), sAccent);
         }},
        // Menus.
        {"menubar.tga", 4, 20, [](Canvas& c) { c.fill(roundBox(0, 0, 4, 20, 0), sTitle); }},
        {"menuframe.tga", 8, 8, [](Canvas& c) { frame(c, hex(0x8A8D93), sPanelEdge, 0); }},
        {"menushadow.tga", 8, 8, softShadow},
        {"menuhighlight.tga", 8, 8, [](Canvas& c) { c.fill(roundBox(0, 0, 8, 8, 0), sAccent); }},
        {"menuseparator.tga", 4, 8, [](Canvas& c) { c.fill(segment(-1, 4, 5, 4, 1), sSunkenEdge); }},
        {"menusubmenuicon.tga", 12, 18,
         [](Canvas& c) { c.fill(polyline({4.5f, 5.5f, 7.5f, 9, 4.5f, 12.5f}, 1.4f), sGlyph); }},
        {"menucheckmark.tga", 16, 18, [](Canvas& c) { checkMark(c, 4, 9.5f, 8, sGlyph); }},
        // Buttons, check box, slider, image box.
        {"button.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 2);
             c.fill(box, sRaised);
             c.fill(inner(box, 1.0f), sRaisedEdge);
         }},
        {"buttonpressed.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 2);
             c.fill(box, sAccent);
             c.fill(inner(box, 1.0f), sAccentEdge);
         }},
        {"checkbox.tga", 12, 12,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 12, 12, 2);
             c.fill(box, sField);
             c.fill(inner(box, 1.0f), sFieldEdge);
         }},
        {"checkboxchecked.tga", 12, 12,
         [](Canvas& c) {
             c.fill(roundBox(0, 0, 12, 12, 2), sAccent);
             checkMark(c, 2.5f, 6.5f, 7, sWhite);
         }},
        {"sliderframe.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 2);
             c.fill(box, sField);
             c.fill(inner(box, 1.0f), sFieldEdge);
         }},
        {"sliderknob.tga", 10, 20,
         [](Canvas& c) {
             const Shape knob = roundBox(1, 1, 9, 19, 2);
             c.fill(knob, hex(0xC3C7CD));
             c.fill(inner(knob, 1.0f), sFieldEdge);
         }},
        {"imageboxframe.tga", 8, 8, [](Canvas& c) { c.fill(inner(roundBox(0, 0, 8, 8, 0), 1.0f), sPanelEdge); }},
        // Text box and list box.
        {"textboxframe.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 2);
             c.fill(box, sField);
             c.fill(inner(box, 1.0f), sFieldEdge);
         }},
        {"textboxselection.tga", 4, 4, [](Canvas& c) { c.fill(roundBox(0, 0, 4, 4, 0), hex(0x4F8DE6, 0.55f)); }},
        {"listboxarrow.tga", 20, 20, [](Canvas& c) { listIcon(c, false, false); }},
        {"listboxmenu.tga", 20, 20, [](Canvas& c) { listIcon(c, true, false); }},
        {"listboxarrowlegible.tga", 20, 20, [](Canvas& c) { listIcon(c, false, true); }},
        // Colour picker.
        {"colorpickerwell.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 0);
             c.fill(inner(box, 1.0f), sPanelEdge);
         }},
        {"colorpickercursor.tga", 10, 10,
         [](Canvas& c) {
             c.fill(ring(5, 5, 3.5f, 2.4f), hex(0x000000, 0.6f));
             c.fill(ring(5, 5, 3.5f, 1.2f), sWhite);
         }},
        {"colorpickerslidercursor.tga", 20, 6,
         [](Canvas& c) {
             const Shape bar = roundBox(0.5f, 0.5f, 19.5f, 5.5f, 1.5f);
             c.fill(inner(bar, 2.0f), hex(0x000000, 0.6f));
             c.fill(inner(roundBox(1, 1, 19, 5, 1), 1.0f), sWhite);
         }},
        {"colorpickergamma.tga", 8, 256,
         [](Canvas& c) {
             for (int y = 0; y < c.height(); ++y) {
                 const float v = float(c.height() - 1 - y) / 255.0f;
                 const float grey[4] = {v, v, v, 1.0f};
                 for (int x = 0; x < c.width(); ++x)
                     c.store(x, y, grey);
             }
         },
         true},
        {"colorpickerhue.tga", 16, 256,
         [](Canvas& c) {
             for (int y = 0; y < c.height(); ++y) {
                 const float t = (float(c.height() - 1 - y) + 0.5f) / float(c.height());
                 float hsv[3] = {t * 360.0f, 1.0f, 1.0f}, rgb[3];
                 vesk::ColorSpace::HSVToRGB(rgb, hsv);
                 for (int x = 0; x < c.width(); ++x)
                     c.set(x, y, {rgb[0], rgb[1], rgb[2], 1.0f});
             }
         }},
        // Texture box.
        {"textureboxempty.tga", 36, 36,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 36, 36, 0);
             c.fill(box, sSunken);
             c.fill(inner(box, 1.0f), sSunkenEdge);
             c.fill(segment(8, 28, 28, 8, 1.2f), hex(0x7A7D83));
         }},
        {"textureboxpreview.tga", 12, 12,
         [](Canvas& c) {
             c.fill(ring(5, 5, 3.3f, 1.4f), sGlyph);
             c.fill(segment(7.5f, 7.5f, 10.5f, 10.5f, 1.8f), sGlyph);
         }},
        {"textureboxedit.tga", 12, 12,
         [](Canvas& c) {
             c.fill(segment(2.5f, 9.5f, 9, 3, 2.4f), sGlyph);
             c.fill(segment(1.5f, 10.5f, 2.5f, 9.5f, 1.0f), sGlyphDim);
         }},
        {"textureboxreload.tga", 12, 12,
         [](Canvas& c) {
             c.fill(
                 [](float x, float y) {
                     const float d = ring(6, 6, 3.8f, 1.4f)(x, y);
                     return x > 6 && y < 6 ? std::max(d, 0.5f) : d;
                 },
                 sGlyph);
             c.fill(polyline({7.5f, 0.8f, 9.8f, 2.2f, 7.5f, 3.6f}, 1.3f), sGlyph);
         }},
        {"textureboxclear.tga", 12, 12,
         [](Canvas& c) {
             c.fill(segment(3, 3, 9, 9, 1.5f), sGlyph);
             c.fill(segment(9, 3, 3, 9, 1.5f), sGlyph);
         }},
        // Outliner: rows of 20 points (the background holds two, tiled),
        // 16 points a tree level. The tree lines are one texel wide and lie
        // on whole texels (so they stay sharp): down texel 7 of the
        // expander column, across the row's middle; the icons are white
        // glyphs with a dark rim (the light's is tinted by its colour when
        // drawn).
        {"outlinebackground.tga", 8, 40,
         [](Canvas& c) {
             c.fill(roundBox(0, 0, 8, 20, 0), hex(0x8A8D93));
             c.fill(roundBox(0, 20, 8, 40, 0), hex(0x83868C));
         }},
        {"outlinevertical.tga", 16, 8, [](Canvas& c) { c.fill(segment(7.5f, -1, 7.5f, 9, 1), sGlyphDim); }},
        {"outlinehorizontal.tga", 16, 20, [](Canvas& c) { c.fill(segment(7, 9.5f, 17, 9.5f, 1), sGlyphDim); }},
        {"outlinegroupopen.tga", 16, 20, [](Canvas& c) { expander(c, false); }},
        {"outlinegroupclosed.tga", 16, 20, [](Canvas& c) { expander(c, true); }},
        {"outlineiconmesh.tga", 16, 20,
         [](Canvas& c) {
             outlineIcon(c, convex({8, 3.5f, 14, 7, 14, 14, 8, 17.5f, 2, 14, 2, 7}));
             c.fill(polyline({2.5f, 7.3f, 8, 10.5f, 13.5f, 7.3f}, 1), sGlyph);
             c.fill(segment(8, 10.5f, 8, 17, 1), sGlyph);
         }},
        {"outlineicongroup.tga", 16, 20,
         [](Canvas& c) { outlineIcon(c, unite({roundBox(1.5f, 6, 14.5f, 16, 1), roundBox(1.5f, 4.5f, 7, 8, 1)})); }},
        {"outlineicondocument.tga", 16, 20,
         [](Canvas& c) {
             outlineIcon(c, convex({3, 3.5f, 10, 3.5f, 13, 6.5f, 13, 16.5f, 3, 16.5f}));
             for (float y : {8.5f, 11.0f, 13.5f})
                 c.fill(segment(5.5f, y, 10.5f, y, 1), sGlyphDim);
         }},
        {"outlineiconsky.tga", 16, 20,
         [](Canvas& c) {
             outlineIcon(c, [](float x, float y) { return std::max(std::hypot(x - 8, y - 14) - 6.5f, y - 14); });
             c.fill(segment(1, 14.5f, 15, 14.5f, 1.2f), sGlyph);
         }},
        {"outlineiconlight.tga", 16, 20,
         [](Canvas& c) {
             outlineIcon(c, unite({[](float x, float y) { return std::hypot(x - 8, y - 8.5f) - 5; },
                                   roundBox(5.5f, 12, 10.5f, 16.5f, 1)}));
         }},
        {"outlineiconcamera.tga", 16, 20,
         [](Canvas& c) { outlineIcon(c, unite({roundBox(1.5f, 6.5f, 11, 14.5f, 1.5f), convex({10, 10.5f, 14.5f, 7, 14.5f, 14})})); }},
        {"menuhighlightempty.tga", 8, 8,
         [](Canvas& c) {
             const Shape box = roundBox(0, 0, 8, 8, 0);
             c.fill(box, hex(0x4F8DE6, 0.25f));
             c.fill(inner(box, 1.0f), sAccentEdge);
         }},
        {"outlineseparator.tga", 128, 4, [](Canvas& c) { c.fill(roundBox(0, 0.5f, 128, 3.5f, 1.5f), sAccent); }},
        {"outlinecolumn.tga", 2, 8, [](Canvas& c) { c.fill(roundBox(0, -1, 1, 9, 0), sSunkenEdge); }},
        {"outlinevisibility.tga", 16, 20,
         [](Canvas& c) {
             c.fill(eye(), sGlyph);
             c.fill([](float x, float y) { return std::hypot(x - 8, y - 10) - 2.2f; }, sGlyph);
         }},
        // The closed eye: the lower lid with three lashes.
        {"outlinevisibilityhidden.tga", 16, 20,
         [](Canvas& c) {
             c.fill(unite({arc(8, 4.5f, 8.5f, 1.2f, 220, 320), segment(8, 13, 8, 15.5f, 1.1f),
                           segment(4.6f, 12.3f, 3.4f, 14.6f, 1.1f), segment(11.4f, 12.3f, 12.6f, 14.6f, 1.1f)}),
                    sGlyph);
         }},
        // Sky light editor: a white disc, tinted with the light's colour
        // when drawn, in a dark rim that keeps it apart from any sky.
        {"lighticon.tga", 16, 16,
         [](Canvas& c) {
             const Shape disc = roundBox(2, 2, 14, 14, 6);
             c.fill(disc, sWhite);
             c.fill(inner(disc, 1.5f), sGlyph);
         }},
    };
}

// A disc with eight rays.
Shape sun()
{
    std::vector<Shape> parts = {[](float x, float y) { return std::hypot(x - 16.0f, y - 16.0f) - 6.0f; }};
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 0.78539816f, dx = std::cos(a), dy = std::sin(a);
        parts.push_back(segment(16 + 9.5f * dx, 16 + 9.5f * dy, 16 + 14 * dx, 16 + 14 * dy, 2.4f));
    }
    return unite(parts);
}

// The logo's capital: a ring open to the right.
Shape capitalC(float cx, float cy, float radius, float width)
{
    return arc(cx, cy, radius, width, 45, 315);
}

// The logo's accent: a square standing on a corner, half its diagonal
// from the centre to each corner.
Shape accent(float cx, float cy, float half)
{
    return convex({cx, cy - half, cx + half, cy, cx, cy + half, cx - half, cy});
}

// "Corvane" in even strokes on a 224 x 48 grid: capitals from y = 4, small
// letters from y = 20, all standing on y = 44; its accent stands at
// (216, 9).
Shape wordmark()
{
    constexpr float w = 6, h = w / 2, capTop = 4, xTop = 20, base = 44, gap = 5;
    constexpr float r = (base - xTop - w) / 2, cy = (xTop + base) / 2;
    constexpr float capR = (base - capTop - w) / 2, capCy = (capTop + base) / 2;
    auto stem = [&](float x, float top) { return segment(x, top, x, base - h, w); };
    float x = 3;
    std::vector<Shape> parts;
    parts.push_back(capitalC(x + h + capR, capCy, capR, w));
    x += 35 + gap;
    parts.push_back(ring(x + 12, cy, r, w));
    x += 24 + gap;
    parts.push_back(stem(x + h, xTop + h));
    parts.push_back(arc(x + 12, cy, r, w, 55, 180));
    x += 20 + gap;
    parts.push_back(polyline({x + h, xTop + h, x + 12, base - h, x + 21, xTop + h}, w));
    x += 24 + gap;
    parts.push_back(ring(x + 12, cy, r, w));
    parts.push_back(stem(x + 21, xTop + h));
    x += 24 + gap;
    parts.push_back(stem(x + h, xTop + h));
    parts.push_back(arc(x + 12, cy, r, w, 0, 180));
    parts.push_back(stem(x + 21, cy));
    x += 24 + gap;
    parts.push_back(segment(x + h, cy, x + 21, cy, w));
    parts.push_back(arc(x + 12, cy, r, w, 0, 315));
    return unite(parts);
}

// The shape moved by (dx, dy).
Shape moved(Shape shape, float dx, float dy)
{
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

// The about window's picture: the name over a quiet studio scene, a lit
// ball on a pale backdrop that curves into the floor. The version is
// written by the window below the name, on the light backdrop.
void aboutPicture(Canvas& c)
{
    const float w = float(c.width()), h = float(c.height());
    for (int y = 0; y < c.height(); ++y) {
        const float t = float(y) / h;
        for (int x = 0; x < c.width(); ++x) {
            const float u = (float(x) - w * 0.5f) / w;
            const float light = 0.93f - 0.10f * t - 0.10f * u * u;
            c.set(x, y, {light, light + 0.005f, light + 0.02f, 1.0f});
        }
    }
    const float cx = w * 0.5f, floor = 178.0f, radius = 38.0f, cy = floor - radius;
    // The contact shadow, wide and soft.
    for (int k = 0; k < 8; ++k) {
        const float rx = 56.0f - 4.0f * float(k), ry = 7.0f - 0.6f * float(k);
        c.fill([=](float x, float y) { return std::hypot((x - cx) / rx, (y - floor) / ry) - 1.0f; }, hex(0x2A2D33, 0.05f));
    }
    // The ball, lit from the upper left: rings of shading from the rim in.
    const Shape ball = [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
    c.fill(ball, hex(0x5E6673));
    for (int k = 1; k <= 10; ++k) {
        const float r = radius * (1.0f - 0.085f * float(k));
        const float lx = cx - 0.3f * (radius - r), ly = cy - 0.3f * (radius - r);
        c.fill([=](float x, float y) { return std::hypot(x - lx, y - ly) - r; }, hex(0x8F9AAB, 0.22f));
    }
    c.fill([=](float x, float y) { return std::hypot(x - (cx - 13.0f), y - (cy - 14.0f)) - 5.0f; }, hex(0xFFFFFF, 0.55f));
    c.fill(moved(scaled(wordmark(), 0.9f), 49.0f, 8.0f), hex(0x33363B));
    c.fill(moved(scaled(accent(216, 9, 5), 0.9f), 49.0f, 8.0f), sAccent);
}

// The gizmo's line textures: u runs along a line, v across it. White,
// so the line's colour shows as it is. Then the icons of the guides and the
// watermark's logo.
std::vector<Skin> viewportSkins()
{
    return {
        // A shaft of half the line's width ending in a full-width head.
        {"handleaxis.tga", 64, 16,
         [](Canvas& c) {
             c.fill(roundBox(0, 4, 46, 12, 0), sWhite);
             c.fill([](float x, float y) { return std::max(44.0f - x, std::fabs(y - 8.0f) - 8.0f * (64.0f - x) / 20.0f); },
                    sWhite);
         }},
        // A line with soft edges.
        {"handlerotation.tga", 4, 16, [](Canvas& c) { c.fill(roundBox(-1, 3, 5, 13, 0), sWhite); }},
        // The guides' icons: white glyphs that the light's colour tints,
        // stored as the linear premultiplied values they are read as.
        {"lightdir.tga", 32, 32, [](Canvas& c) { c.fill(sun(), sWhite); }, true},
        {"lightspot.tga", 32, 32,
         [](Canvas& c) {
             c.fill(unite({convex({12, 3, 20, 3, 23, 11, 9, 11}), segment(13, 14, 7, 28, 2.2f),
                           segment(16, 14, 16, 29, 2.2f), segment(19, 14, 25, 28, 2.2f)}),
                    sWhite);
         },
         true},
        {"lightpoint.tga", 32, 32,
         [](Canvas& c) {
             c.fill(unite({arc(16, 12.5f, 8, 2.5f, -50, 230), polyline({10.9f, 18.6f, 12.5f, 22.5f, 19.5f, 22.5f, 21.1f, 18.6f}, 2.5f),
                           segment(12.5f, 25.5f, 19.5f, 25.5f, 2.2f), segment(14, 28.5f, 18, 28.5f, 2.2f)}),
                    sWhite);
         },
         true},
        {"camera.tga", 32, 32,
         [](Canvas& c) {
             const Shape body = roundBox(2, 9, 22, 25, 3);
             c.fill(unite({inner(body, 2.5f), ring(12, 17, 3.2f, 2.5f), convex({23, 15, 30, 10.5f, 30, 23.5f, 23, 19})}),
                    sWhite);
         },
         true},
        // The logo: the name in red, the accent in green, so that the
        // watermark shader colours the two parts on their own.
        {"watermark.tga", 280, 60,
         [](Canvas& c) {
             c.fill(scaled(wordmark(), 1.25f), hex(0xFF0000));
             c.fill(scaled(accent(216, 9, 5), 1.25f), hex(0x00FF00));
         }},
    };
}

// The program's icon on a 256 grid, drawn at the canvas's size: the logo's
// capital, its stroke as wide for its size as in the wordmark, white on a
// dark tile with rounded corners, and the accent in its open side.
void appIcon(Canvas& c)
{
    const float k = float(c.width()) / 256.0f;
    constexpr float radius = 70, strokeForRadius = 6.0f / 17.0f;
    c.fill(scaled(roundBox(12, 12, 244, 244, 48), k), hex(0x2E3136));
    c.fill(scaled(capitalC(118, 128, radius, radius * strokeForRadius), k), hex(0xF2F3F5));
    c.fill(scaled(accent(202, 66, 22), k), sAccent);
}

// The icon at the sizes the desktop's icon themes ask for most: the
// launcher's 48 and the large views' 256.
std::vector<Skin> iconSkins()
{
    return {
        {"48x48/apps/corvane.png", 48, 48, appIcon, false, true},
        {"256x256/apps/corvane.png", 256, 256, appIcon, false, true},
    };
}

bool paintAll(const std::vector<Skin>& list, const std::string& folder)
{
    for (const Skin& skin : list) {
        Canvas canvas(skin.width, skin.height);
        skin.paint(canvas);
        const std::string path = folder + "/" + skin.name;
        if (!vesk::ImageLoader::writeFile(canvas.toImage(skin.raw, skin.straight), path.c_str()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: gui_skins GUI_FOLDER [ICON_FOLDER]  (data/gui data/desktop/hicolor)";
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    const std::vector<std::string>& folders = line.getOperands();
    if (folders.empty() || folders.size() > 2)
        return vesk::CommandLine::refuse(usage);
    const std::string& gui = folders[0];
    const std::vector<Skin> about = {{"aboutwindow.png", 300, 200, aboutPicture}};
    const bool painted = paintAll(skins(), gui + "/control") && paintAll(about, gui + "/control") &&
                         paintAll(viewportSkins(), gui + "/viewport") &&
                         (folders.size() < 2 || paintAll(iconSkins(), folders[1]));
    return painted ? 0 : 1;
}
