#pragma once

#include <array>
#include <map>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace corvane_test {

// What one user's scenario looks like when the editor plays it in process,
// kept so that the real program's run can be held to it. The scenario:
//   1 start on "start.cvscene"; 2 open "cube.obj" (Ctrl+B); 3 import
//   "Paint.cvmat" from the material window's list, pick its swatch, apply;
//   4 pick a sky tile in the sky browser (Ctrl+J), "Done"; 5 drag the
//   gizmo's X arrow 80 points right; 6 undo (Ctrl+Z); 7 save as
//   "work.cvscene" (Shift+Ctrl+S); 8 quit (Ctrl+Q) and start on
//   "work.cvscene"; 9 capture (F11).
// Points are window points of the 1280 x 800 window: x right, y up from
// its bottom-left corner (as EditorHarness::pointOf gives them). The named
// click points and their steps:
//   "cube"            2  the box's centre once framed (under the gizmo)
//   "face"            2  a point of the box's face clear of the gizmo, where
//                        its colour shows
//   "materialList"    3  the material window's list (opens its menu)
//   "materialImport"  3  the menu's "Import..."
//   "swatch"          3  the swatch of "Paint"
//   "apply"           3  the "Apply" button
//   "skyTile"         4  the chosen sky's tile in the sky browser
//   "skyDone"         4  the sky browser's "Done"
//   "gizmo"           5  the middle of the gizmo's X arrow (the drag starts
//                        there and goes right in 8 moves of 10 points)
// The named looks, each what one action's effect shows in a region once it
// stays, unlike what the region showed before the action:
//   "materialList"    the list's menu, open
//   "materialImport"  the palette with the imported swatch
//   "swatch"          the palette with that swatch picked
//   "skyBrowser"      the chosen sky's tile, the browser open (Ctrl+J)
//   "skyTile"         the backdrop showing the chosen sky
//   "skyDone"         where the tile was, the browser closed
// Kept in a folder as:
//   "expectations.txt"   lines "point NAME STEP X Y", "region STEP X0 Y0 X1
//                        Y1" (half-open: x0 <= x < x1), "look NAME X0 Y0 X1
//                        Y1" and "title STEP TEXT" (the rest of the line,
//                        spaces kept);
//   "step-N.png"         the region's read-back after step N's effect, and
//   "look-NAME.png"      the named look's, opaque 8-bit (read through
//                        ImageLoader: BGRA, bottom row first, like the
//                        harness's read-back). The viewport draws a fine
//                        grain, so compare with alike();
//   "work.cvscene"       the in-process save of step 7;
//   "screenshot000.png"  the capture of step 9.
class ScenarioExpectations
{
public:
    static constexpr int sStepCount = 9;
    // The folder the in-process run writes the record into, when set.
    static constexpr const char* sFolderVariable = "CORVANE_SCENARIO_EXPECTATIONS";
    static constexpr const char* sSceneFile = "work.cvscene";
    static constexpr const char* sCaptureFile = "screenshot000.png";

    struct Point
    {
        int step = 0;
        int x = 0;
        int y = 0;
    };

    // What a region of the window shows.
    struct Look
    {
        // Left, bottom, right, top; empty (right <= left) when nothing is
        // kept.
        std::array<int, 4> region = {0, 0, 0, 0};
        // The region's read-back, BGRA.
        vesk::SmartReference<vesk::Image> picture;
    };

    struct Step
    {
        // The window's title once the step's effect shows.
        std::string title;
        Look look;
    };

    // How far a picture of a region lies from another: the mean difference
    // of a channel and the share of pixels far apart; both the largest
    // values for pictures of different sizes.
    struct Difference
    {
        double mean = 255.0;
        double outliers = 1.0;

        // Within what the two runs' pictures of one look may differ by: a
        // caret, a blinking highlight, the grain of the sky.
        bool alike() const;
    };

    // The fixtures, as absolute paths.
    static std::string modelPath();
    static std::string materialPath();
    // The scenario's first scene: a new scene whose capture is 320 x 200,
    // one sample per pixel, PNG, without the watermark. Needs the GL
    // context (a scene holds the default material). False when the file
    // cannot be written.
    static bool writeStartScene(const std::string& path);

    // A region of a whole-window read-back (bottom row first, as
    // EditorHarness::readBack gives it), opaque; null when the region is
    // empty or leaves the window, or the window is not 8-bit BGRA.
    static vesk::SmartReference<vesk::Image> cut(const vesk::Image& window, const std::array<int, 4>& region);
    // A region of the read-back as a look; its picture null as cut() gives
    // it.
    static Look lookAt(const std::array<int, 4>& region, const vesk::Image& window);
    static Difference difference(const vesk::Image& seen, const vesk::Image& expected);

    // Writes the record into an existing folder, copying the save and the
    // capture named by mScenePath and mCapturePath in; false on any failure.
    bool save(const std::string& folder) const;
    // Reads a saved record; the paths then name the folder's copies. False
    // when "expectations.txt" is missing or malformed, or a picture it
    // names does not read.
    bool load(const std::string& folder);

    std::map<std::string, Point> mPoints;
    std::map<std::string, Look> mLooks;
    // Step N at index N - 1.
    std::array<Step, sStepCount> mSteps;
    std::string mScenePath;
    std::string mCapturePath;
};

} // namespace corvane_test
