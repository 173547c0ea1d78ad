/*
 * Keeps the expected look of the editor scenario and compares later runs against it. cut copies a
 * rectangle of a BGRA read-back into its own opaque image, lookAt pairs that picture with its
 * region, and difference measures two such pictures against the tolerances below. save writes
 * points, titles and regions as text lines in expectations.txt, writes one PNG per kept look and
 * copies the scene and capture in. load first resets the object, then parses the same lines and
 * reads each region's PNG back, stopping with false at the first bad line.
 */
#include "editor/ScenarioExpectations.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/render/ImageCapture.h"
#include "cpr/src/PixelFormat.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/Picture.h"

namespace corvane_test {

namespace {

const char sRecordFile[] = "expectations.txt";
// How far two pictures of one look may differ: the mean difference of a
// channel in levels (2, with room for the rounding of levels read as
// floats), and the share of pixels that may differ by more than 48 levels.
constexpr double sMeanTolerance = 2.0 + 1e-4;
constexpr double sOutlierShare = 0.002;
// Picture compares channels as fractions of 255, so the threshold is in those units; it is passed
// to Picture::differing to count the far pixels.
constexpr float sOutlierDifference = 48.5f / 255.0f;

// Step 3 in folder "k" gives "k/step-3.png"; save and load must build the same name from the same
// step.
std::string stepPicture(const std::string& folder, int step)
{
    return folder + "/step-" + std::to_string(step) + ".png";
}

std::string lookPicture(const std::string& folder, const std::string& name)
{
    return folder + "/look-" + name + ".png";
}

// Steps count from 1, so 0 and 10 fail; a valid step N is stored at mSteps[N - 1].
bool validStep(int step)
{
    return step >= 1 && step <= ScenarioExpectations::sStepCount;
}

// Region {2, 2, 2, 3} is empty because its right equals its left; a reversed region such as {3, 1,
// 1, 2} is empty too.
bool hasRegion(const std::array<int, 4>& region)
{
    return region[2] > region[0] && region[3] > region[1];
}

// Copies the file in when it is named; true when there is nothing to copy.
bool copyIn(const std::string& from, const std::string& to)
{
    // The error_code overload reports a failed copy by returning false instead of throwing.
    std::error_code error;
    return from.empty() ||
           std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

// After a load, a folder without the save or capture leaves that path empty, and a later save then
// skips it through copyIn.
std::string presentOrEmpty(const std::string& path)
{
    return std::filesystem::is_regular_file(path) ? path : std::string();
}

// Writes a kept look's region after the line's head and its picture; true
// when nothing is kept.
bool writeLook(const ScenarioExpectations::Look& look, const std::string& head, const std::string& picture,
               std::ostringstream& text)
{
    // A look without a region or picture writes no line, so load never expects its PNG; it counts
    // as success so save does not fail.
    if (!hasRegion(look.region) || !look.picture)
        return true;
    text << head << ' ' << look.region[0] << ' ' << look.region[1] << ' ' << look.region[2] << ' ' << look.region[3]
         << '\n';
    return vesk::ImageLoader::writeFile(look.picture, picture.c_str());
}

// Reads the rest of a look's line and its picture; false when either is
// missing or malformed.
bool readLook(std::istringstream& in, const std::string& picture, ScenarioExpectations::Look& look)
{
    in >> look.region[0] >> look.region[1] >> look.region[2] >> look.region[3];
    // The picture is read even when the numbers did not parse; the return checks the parse, the
    // region and the picture together.
    look.picture = vesk::ImageLoader::readFile(picture.c_str());
    return !in.fail() && hasRegion(look.region) && look.picture;
}

} // namespace

std::string ScenarioExpectations::modelPath()
{
    // CORVANE_SOURCE_DIR is joined to the literal at compile time, so the path points into the
    // source tree.
    return CORVANE_SOURCE_DIR "/tests/editor/files/cube.obj";
}

std::string ScenarioExpectations::materialPath()
{
    return CORVANE_SOURCE_DIR "/tests/editor/files/Paint.cvmat";
}

bool ScenarioExpectations::writeStartScene(const std::string& path)
{
    vesk::Scene scene;
    vesk::DocumentSceneObject& document = *scene.mDocument;
    document.mCaptureWidth = 320;
    document.mCaptureHeight = 200;
    document.mCaptureSampling = 0;
    document.mCaptureFormat = vesk::ImageCapture::FORMAT_PNG;
    document.mWatermark.mEnabled = false;
    vesk::FileStream file(path.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
    if (!file.valid())
        return false;
    vesk::Serializer out(file);
    const bool written = scene.write(out);
    // close runs even when write failed, and both must succeed for true.
    return file.close() && written;
}

vesk::SmartReference<vesk::Image> ScenarioExpectations::cut(const vesk::Image& window, const std::array<int, 4>& region)
{
    const vesk::Image::Plane* whole = window.getPlane(0, 0);
    // Right and top may equal the plane's width and height because the region is half-open; only
    // 8-bit BGRA is accepted since rows are copied 4 bytes per pixel.
    if (!whole || window.desc.format != cpr::PIXEL_FORMAT_BGRA8 || !hasRegion(region) || region[0] < 0 ||
        region[1] < 0 || uint32_t(region[2]) > whole->width || uint32_t(region[3]) > whole->height)
        return nullptr;
    const uint32_t width = uint32_t(region[2] - region[0]);
    const uint32_t height = uint32_t(region[3] - region[1]);
    const vesk::SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    if (!picture)
        return nullptr;
    const vesk::Image::Plane& from = *whole;
    const vesk::Image::Plane& to = *picture->getPlane(0, 0);
    for (uint32_t row = 0; row < height; ++row) {
        // Region {1, 1, 3, 3} of a 4-wide window starts at (1 * 4 + 1) * 4 = byte 20.
        const uint8_t* source = from.data + (size_t(region[1] + int(row)) * from.width + size_t(region[0])) * 4;
        // Target rows are packed back to back, width * 4 bytes each.
        uint8_t* target = to.data + size_t(row) * width * 4;
        std::memcpy(target, source, size_t(width) * 4);
        // The window shows no transparency; an opaque picture reads back as
        // it was written (a PNG reader premultiplies its alpha).
        for (uint32_t x = 0; x < width; ++x)
            target[x * 4 + 3] = 255;
    }
    return picture;
}

ScenarioExpectations::Look ScenarioExpectations::lookAt(const std::array<int, 4>& region, const vesk::Image& window)
{
    return {region, cut(window, region)};
}

bool ScenarioExpectations::Difference::alike() const
{
    // Both the mean and the outlier share must be within tolerance.
    return mean <= sMeanTolerance && outliers <= sOutlierShare;
}

ScenarioExpectations::Difference ScenarioExpectations::difference(const vesk::Image& seen, const vesk::Image& expected)
{
    Difference result;
    const Picture shown = Picture::of(seen), kept = Picture::of(expected);
    // An empty or differently sized picture keeps the defaults 255 and 1.0, which alike() rejects.
    if (shown.rgba.empty() || shown.width != kept.width || shown.height != kept.height)
        return result;
    result.mean = shown.meanDifference(kept) * 255.0;
    // Two far pixels out of 100 x 10 give 0.002, exactly the allowed share; three give 0.003 and
    // fail.
    result.outliers = double(shown.differing(kept, sOutlierDifference)) / (double(shown.width) * shown.height);
    return result;
}

bool ScenarioExpectations::save(const std::string& folder) const
{
    std::ostringstream text;
    // The map iterates in name order, so the record's lines come out sorted.
    for (const auto& [name, point] : mPoints)
        text << "point " << name << ' ' << point.step << ' ' << point.x << ' ' << point.y << '\n';
    bool written = true;
    for (int step = 1; step <= sStepCount; ++step) {
        const Step& kept = mSteps[step - 1];
        if (!kept.title.empty())
            text << "title " << step << ' ' << kept.title << '\n';
        // The write runs before the && so a failed earlier look does not skip the later pictures.
        written = writeLook(kept.look, "region " + std::to_string(step), stepPicture(folder, step), text) && written;
    }
    for (const auto& [name, look] : mLooks)
        written = writeLook(look, "look " + name, lookPicture(folder, name), text) && written;
    // Binary mode keeps each line ending a bare '\n', as load's getline expects.
    std::ofstream record(folder + "/" + sRecordFile, std::ios::binary);
    record << text.str();
    record.close();
    // The copies are attempted only when everything before them succeeded.
    return written && record.good() && copyIn(mScenePath, folder + "/" + sSceneFile) &&
           copyIn(mCapturePath, folder + "/" + sCaptureFile);
}

bool ScenarioExpectations::load(const std::string& folder)
{
    *this = ScenarioExpectations();
    std::ifstream record(folder + "/" + sRecordFile, std::ios::binary);
    if (!record)
        return false;
    std::string line;
    while (std::getline(record, line)) {
        std::istringstream in(line);
        std::string kind;
        int step = 0;
        in >> kind;
        if (kind == "point") {
            std::string name;
            Point point;
            in >> name >> point.step >> point.x >> point.y;
            if (in.fail() || !validStep(point.step))
                return false;
            mPoints[name] = point;
            continue;
        }
        if (kind == "look") {
            std::string name;
            in >> name;
            // mLooks[name] is created before readLook fills it, so a failed read still leaves an
            // entry behind.
            if (in.fail() || !readLook(in, lookPicture(folder, name), mLooks[name]))
                return false;
            continue;
        }
        in >> step;
        if (in.fail() || !validStep(step))
            return false;
        Step& kept = mSteps[step - 1];
        if (kind == "title") {
            // One space parts the step from the text, which keeps its own.
            in.get();
            std::getline(in, kept.title);
        } else if (kind != "region" || !readLook(in, stepPicture(folder, step), kept.look)) {
            return false;
        }
    }
    mScenePath = presentOrEmpty(folder + "/" + sSceneFile);
    mCapturePath = presentOrEmpty(folder + "/" + sCaptureFile);
    return true;
}

} // namespace corvane_test
