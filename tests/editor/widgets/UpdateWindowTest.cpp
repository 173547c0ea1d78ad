/*
 * Tests for the update check. The editor fetches a status text over TLS from the update host and
 * reads its space-separated keys and values. It then asks for either the news picture or, for a
 * newer version, the announcement picture, and shows the decoded JPEG in a 400 by 400 window
 * centred on the editor; when nothing is to be shown or any step fails, the editor removes the
 * window instead. The fixture runs a LoopbackServer with a certificate made for the host name,
 * maps that name to the server through HTTP::setConnectTo, trusts the certificate through
 * HTTP::setTrustedCertificates and records every requested path. check() starts the editor and
 * runs frames until the window shows or is gone, and TearDown clears each static seam.
 */
#include "corvane/editor/widgets/UpdateWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/services/WebAddresses.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/services/HTTP.h"
#include "support/EditorHarnessTest.h"
#include "support/LoopbackServer.h"
#include "support/TestCertificate.h"

using corvane_test::EditorHarness;
using corvane_test::LoopbackServer;
using vesk::Editor;
using vesk::HTTP;
using vesk::UpdateWindow;
using vesk::WebAddresses;

namespace {

// The host name the test certificate is made for, which the connect-to route maps to the loopback
// server.
constexpr const char* sHost = "updates.corvane.test";
// The three paths the editor may ask for on that host; serve answers anything else with 404.
const std::string sStatus = "/corvane/autoupdate/status.txt";
const std::string sNews = "/corvane/autoupdate/news.jpg";
const std::string sAnnouncement = "/corvane/autoupdate/newversion.jpg";
// The picture's colour, B, G, R.
constexpr uint8_t sColour[3] = {40, 120, 220};

// A JPEG of one colour.
std::string picture()
{
    // 96 by 64 pixels of four bytes each, 24,576 bytes once decoded, the size the image-limit test
    // counts down from.
    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(96, 64, cpr::PIXEL_FORMAT_BGRA8));
    const vesk::Image::Plane& plane = *image->getPlane(0, 0);
    // plane.size counts bytes, so i moves one BGRA pixel at a time: three colour bytes, then alpha
    // 255.
    for (uint64_t i = 0; i < plane.size; i += 4) {
        std::copy(sColour, sColour + 3, plane.data + i);
        plane.data[i + 3] = 255;
    }
    vesk::MemoryWriteStream stream(1 << 16, 1 << 16);
    // JPEG is lossy, so a decoded pixel is only near sColour and need not match it exactly;
    // quality 0.95 keeps it close.
    EXPECT_TRUE(vesk::ImageLoader::writeStreamJPG(image, stream, 0.95f));
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.length()));
}

// Bytes after a JPEG's end are no part of the picture: they make a body of
// the size given that still decodes.
std::string paddedTo(std::string bytes, size_t size)
{
    // Appends zero bytes to reach exactly size; a size below the JPEG's length would cut it
    // instead.
    bytes.resize(size, '\0');
    return bytes;
}

// Every path under the folder, relative to it.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    // Sorted, because recursive_directory_iterator gives no set order and the lists are compared
    // as vectors.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// What check() saw: whether the window showed, whether it was then centred at 400 by 400, and
// whether the editor had dropped it when the loop ended.
struct Outcome {
    bool shown = false;
    bool centred = false;
    bool removed = false;
};

// The update host on a loopback TLS server with a certificate the test
// makes, reached through the route seam and trusted through the
// certificate seam unless a test says otherwise; the editor asks it once
// the harness has started with the update check on.
class UpdateWindowTest : public corvane_test::EditorHarnessTest
{
protected:
    void TearDown() override
    {
        // The harness is torn down first, then the server, then the process-wide HTTP and host
        // seams are reset to nullptr, so the next test starts with the built-in host and default
        // trust.
        EditorHarnessTest::TearDown();
        mServer.reset();
        HTTP::setConnectTo(nullptr);
        HTTP::setTrustedCertificates(nullptr);
        WebAddresses::setUpdateHost(nullptr);
    }

    // Answers the status path with the status body and both picture paths
    // with the picture body.
    void serve(const std::string& status, const std::string& picture, bool trusted = true)
    {
        // status and picture are captured by value because the handler runs after serve returns,
        // for as long as the server lives.
        serveAnswers(
            [status, picture](const std::string& path) {
                if (path == sStatus)
                    return LoopbackServer::response("200 OK", "", status);
                if (path == sNews || path == sAnnouncement)
                    return LoopbackServer::response("200 OK", "", picture);
                return LoopbackServer::response("404 Not Found", "", "");
            },
            trusted);
    }

    void serveAnswers(std::function<std::string(const std::string& path)> answer, bool trusted = true)
    {
        // Without a made certificate the server cannot offer TLS, so the test stops here.
        ASSERT_TRUE(mCertificate.made());
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // The list is cleared under the lock before each new server, so a case sees only its
            // own requests even when earlier cases ran in the same test.
            mRequested.clear();
        }
        // The handler records the path under mMutex because requested() reads the list from the
        // test while the server answers. Assigning mServer drops any earlier server.
        mServer = std::make_unique<LoopbackServer>(
            [this, answer](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
                {
                    const std::lock_guard<std::mutex> lock(mMutex);
                    mRequested.push_back(request.path);
                }
                connection.send(answer(request.path));
            },
            mCertificate.certificate(), mCertificate.key());
        ASSERT_NE(mServer->port(), 0);
        // The route reads host, port 443, then the loopback address and the server's port, so the
        // editor's HTTPS requests to sHost land on this server.
        HTTP::setConnectTo((std::string(sHost) + ":443:127.0.0.1:" + std::to_string(mServer->port())).c_str());
        // When untrusted, the made certificate is never added, so the server's certificate is not
        // in the trusted set.
        if (trusted)
            HTTP::setTrustedCertificates(mCertificate.certificate().c_str());
        WebAddresses::setUpdateHost(sHost);
    }

    // Starts the editor with the check on and runs frames until the window
    // shows or the editor has removed it; the step runs before the first.
    // The window is the small one: the tests find what they look at through
    // the controls.
    Outcome check(const std::function<void()>& beforeFirstFrame = {})
    {
        const EditorHarness::Size size = EditorHarness::sSmallSize;
        // USER_PREPARED and the small size; the size is kept so centring can be checked against
        // it.
        EditorHarness& harness = start({}, EditorHarness::USER_PREPARED, size);
        if (beforeFirstFrame)
            beforeFirstFrame();
        Editor& editor = harness.editor();
        // The check is turned on after start and before the first frame, which is when the editor
        // asks the host.
        editor.mPreferences.updateCheck = true;
        // Snapshot of the per-user folder, so the check can be shown to leave nothing behind
        // there.
        const std::vector<std::string> before = folderEntries(harness.userFolder());
        // The fetch completes while frames go on, so frames are run with 2 ms sleeps between them
        // for up to 30 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Outcome outcome;
        do {
            harness.frame();
            if (editor.mUpdateWindow && !editor.mUpdateWindow->getHidden()) {
                outcome.shown = true;
                const vesk::GUIRect& bounds = editor.mUpdateWindow->getBounds();
                // Centred means the window's centre is exactly half the harness size on each axis
                // and its size is exactly 400 by 400.
                outcome.centred = bounds.getCenterX() == size[0] / 2.0f && bounds.getCenterY() == size[1] / 2.0f &&
                                  bounds.getWidth() == 400.0f && bounds.getHeight() == 400.0f;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (editor.mUpdateWindow && std::chrono::steady_clock::now() < deadline);
        outcome.removed = !editor.mUpdateWindow;
        EXPECT_EQ(folderEntries(harness.userFolder()), before) << "the check left something in the per-user folder";
        return outcome;
    }

    std::vector<std::string> requested()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mRequested;
    }

    vesk::ImageBox& imageBox()
    {
        // Only the window's direct children are searched, and the first ImageBox is returned.
        UpdateWindow& window = *mHarness->editor().mUpdateWindow;
        for (uint32_t i = 0; i < window.getChildCount(); ++i) {
            if (auto* box = dynamic_cast<vesk::ImageBox*>(window.getChild(i).get()))
                return *box;
        }
        // Throws instead of returning a bad reference, so a window built without a picture fails
        // the test at once.
        throw std::logic_error("the update window has no image box");
    }

    // A left click at the centre of the picture.
    void clickPicture()
    {
        vesk::ImageBox& box = imageBox();
        float x = box.getBounds().getCenterX();
        float y = box.getBounds().getCenterY();
        // The box's centre is in window space; makeWorldSpace turns it into the coordinates the
        // input driver takes.
        mHarness->editor().mUpdateWindow->makeWorldSpace(x, y);
        // A stroke of a single point with pointer 0 at that spot, then a frame so the editor
        // handles it.
        mHarness->driver().stroke(0, {{int(x), int(y)}});
        mHarness->frame();
    }

    corvane_test::TestCertificate mCertificate{sHost};
    std::unique_ptr<LoopbackServer> mServer;
    std::mutex mMutex;
    std::vector<std::string> mRequested;
};

TEST_F(UpdateWindowTest, TheStatusCallsForAPictureThatShowsTheWindow)
{
    const std::string jpeg = picture();
    const std::string largeStatus = "News 1";
    // Each case serves one status and one picture body and states which paths must be asked for
    // and whether the window shows. The cases show that UpdateVersion 2041 is not newer than the
    // build and 2042 is. A newer version asks only for the announcement; otherwise News 1 asks for
    // the news picture, and News 0 asks for nothing more.
    const struct {
        const char* name;
        std::string status;
        std::string picture;
        std::vector<std::string> requests;
        bool shown;
    } cases[] = {
        {"news", "UpdateVersion 2041 News 1 NewsLink https://news.test/a", jpeg, {sStatus, sNews}, true},
        {"news without a version", "News 1", jpeg, {sStatus, sNews}, true},
        // A newer release asks for its announcement only, whatever News
        // says; the package's host and paths are never asked.
        {"newer", "UpdateVersion 2042 News 1 UpdateHost " + std::string(sHost) +
                      " UpdatePathMac corvane/patch.pkg UpdatePathWin corvane/patch.exe",
         jpeg, {sStatus, sAnnouncement}, true},
        {"newer without news", "UpdateVersion 2042 News 0", jpeg, {sStatus, sAnnouncement}, true},
        {"nothing", "UpdateVersion 2041 News 0", jpeg, {sStatus}, false},
        {"malformed news", "News 2 UpdateVersion 2042", jpeg, {sStatus}, false},
        {"overflowing version", "UpdateVersion 4294969338 News 0", jpeg, {sStatus}, false},
        {"not a JPEG", "News 1", "GIF89a not a picture", {sStatus, sNews}, false},
        {"empty picture", "News 1", "", {sStatus, sNews}, false},
        // The caps: a picture of 4 MiB, a status of 64 KiB at most.
        {"picture at its cap", "News 1", paddedTo(jpeg, 4u << 20), {sStatus, sNews}, true},
        {"picture past its cap", "News 1", paddedTo(jpeg, (4u << 20) + 1), {sStatus, sNews}, false},
        {"status at its cap", largeStatus + std::string((64u << 10) - largeStatus.size(), ' '), jpeg,
         {sStatus, sNews}, true},
        {"status past its cap", largeStatus + std::string((64u << 10) + 1 - largeStatus.size(), ' '), jpeg,
         {sStatus}, false},
    };
    // "overflowing version" is 4294969338, which is 2^32 + 2042; read modulo 2^32 it would be the
    // newer 2042, so its refusal shows the value is not wrapped. "malformed news" has News 2,
    // neither 0 nor 1, and the whole status is refused. The caps are 4,194,304 bytes for a picture
    // and 65,536 for the status, with bodies padded by zero bytes or spaces to exactly the cap or
    // one byte past it.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        serve(entry.status, entry.picture);
        const Outcome outcome = check();
        EXPECT_EQ(outcome.shown, entry.shown);
        EXPECT_EQ(outcome.centred, entry.shown);
        // A window that shows nothing is let go.
        EXPECT_EQ(outcome.removed, !entry.shown);
        EXPECT_EQ(requested(), entry.requests);
    }
}

TEST_F(UpdateWindowTest, TheEditorKeepsOneWindowOnTopCentredUntilItFinishes)
{
    serve("UpdateVersion 2041 News 0", picture());
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    // The harness's preferences turn the check off.
    editor.checkForUpdates();
    EXPECT_EQ(editor.mUpdateWindow, nullptr);
    editor.mPreferences.updateCheck = true;
    // The child count is taken before the check, so the new window can be shown to be the editor's
    // last child.
    const uint32_t children = editor.getChildCount();
    editor.checkForUpdates();
    ASSERT_NE(editor.mUpdateWindow, nullptr);
    UpdateWindow* window = editor.mUpdateWindow;
    EXPECT_EQ(editor.getChild(children).get(), window);
    EXPECT_TRUE(window->getHidden());
    const vesk::GUIRect& bounds = window->getBounds();
    // The window starts hidden at 440..840 by 200..600: 400 by 400 around the point 640, 400, the
    // centre the editor gives it.
    EXPECT_EQ(bounds.getX0(), 440.0f);
    EXPECT_EQ(bounds.getY0(), 200.0f);
    EXPECT_EQ(bounds.getX1(), 840.0f);
    EXPECT_EQ(bounds.getY1(), 600.0f);
    // The first frame's check finds the window there and adds none.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // On every frame until the check finishes, the same window stays and the child count is one
    // above the start, so the check on the first frame adds no second window.
    while (editor.mUpdateWindow && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(editor.mUpdateWindow, window);
        EXPECT_EQ(editor.getChildCount(), children + 1);
        harness.frame();
    }
    EXPECT_EQ(editor.mUpdateWindow, nullptr);
    EXPECT_EQ(editor.getChildCount(), children);
    // With 2041 not newer and News 0, only the status is fetched, and the finished window is taken
    // out of the children.
    EXPECT_EQ(requested(), std::vector<std::string>{sStatus});
}

TEST_F(UpdateWindowTest, ThePictureShowsInTheWindow)
{
    serve("News 1", picture());
    ASSERT_TRUE(check().shown);
    vesk::ImageBox& box = imageBox();
    float x = box.getBounds().getCenterX();
    float y = box.getBounds().getCenterY();
    mHarness->editor().mUpdateWindow->makeWorldSpace(x, y);
    // mHarness->pixel reads the rendered frame. Its first three channels are compared with sColour
    // in the same B, G, R order, within 8 to allow for JPEG loss.
    const std::array<uint8_t, 4> pixel = mHarness->pixel(int(x), int(y));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], sColour[channel], 8) << channel;
    // The title shown with the news picture.
    EXPECT_STREQ(mHarness->editor().mUpdateWindow->getText(), "Veskarin Corvane News");
}

TEST_F(UpdateWindowTest, PicturesAreDecodedWithinTheImageLimits)
{
    serve("News 1", picture());
    struct LoweredLimit {
        // The destructor puts the default limit back however the test ends, so later tests decode
        // at the full limit.
        ~LoweredLimit() { vesk::ImageLimits::setMaxBytes(vesk::ImageLimits::sDefaultMaxBytes); }
    } limit;
    // One byte short of the decoded picture, once the editor's own images
    // are in.
    const Outcome outcome = check([] { vesk::ImageLimits::setMaxBytes(96 * 64 * 4 - 1); });
    EXPECT_FALSE(outcome.shown);
    EXPECT_TRUE(outcome.removed);
    // The picture is fetched, but its 96 by 64 BGRA decode needs 24,576 bytes, one more than the
    // 24,575 allowed. Decoding fails, the failure is logged and the window is dropped.
    EXPECT_EQ(requested(), (std::vector<std::string>{sStatus, sNews}));
    EXPECT_TRUE(mHarness->log().contains("cannot decode image JPEG (size 96 x 64 is out of range)"));
}

TEST_F(UpdateWindowTest, ARedirectToPlainHttpIsNotFollowed)
{
    // A plain-HTTP server that would answer with a valid status, so any request that reached it
    // would show the picture path being asked.
    LoopbackServer plain([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(LoopbackServer::response("200 OK", "", "News 1"));
    });
    const std::string location = "Location: http://127.0.0.1:" + std::to_string(plain.port()) + "/status.txt\r\n";
    // Every path on the TLS server answers 302 with the plain server's status path.
    serveAnswers([location](const std::string&) { return LoopbackServer::response("302 Found", location, ""); });
    const Outcome outcome = check();
    EXPECT_FALSE(outcome.shown);
    EXPECT_TRUE(outcome.removed);
    EXPECT_EQ(requested(), std::vector<std::string>{sStatus});
    // The redirect is not followed: the plain server gets no request, and only the status path is
    // asked.
    EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(UpdateWindowTest, AnUntrustedServerShowsNothing)
{
    // The server's certificate is left out of the trusted set.
    serve("News 1", picture(), false);
    const Outcome outcome = check();
    EXPECT_FALSE(outcome.shown);
    EXPECT_TRUE(outcome.removed);
    EXPECT_EQ(mServer->requestCount(), 0);
    // Both counts are zero: no request reaches the handler, so mRequested stays empty.
    EXPECT_TRUE(requested().empty());
}

TEST_F(UpdateWindowTest, WithoutTheCheckOrAHostNothingIsAsked)
{
    // When withHost is true, the check is off and the host is served; when it is false, the check
    // stays on but the host is set empty. serve runs on each pass, so each pass has a fresh server
    // and an empty request list.
    for (const bool withHost : {true, false}) {
        SCOPED_TRACE(withHost ? "check off" : "no host");
        serve("News 1", picture());
        if (!withHost)
            WebAddresses::setUpdateHost("");
        EditorHarness& harness = start();
        Editor& editor = harness.editor();
        editor.mPreferences.updateCheck = !withHost;
        harness.frames(3);
        EXPECT_EQ(editor.mUpdateWindow, nullptr);
        // Once, on the first frame.
        EXPECT_EQ(std::count(harness.log().lines().begin(), harness.log().lines().end(),
                             "no update host configured"),
                  withHost ? 0 : 1);
        // Neither case reaches the server over the three frames.
        EXPECT_EQ(mServer->requestCount(), 0);
    }
}

TEST_F(UpdateWindowTest, ClickingNewsOpensOnlyASecureLink)
{
    const std::string longest = "https://news.test/" + std::string(2048 - 18, 'a');
    const struct {
        std::string link;
        bool opened;
    } cases[] = {
        {"https://news.test/today?x=1#top", true},
        {longest, true},
        {longest + "a", false},
        {"http://news.test/today", false},
        {"HTTPS://news.test/today", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"-x", false},
        {"https://", false},
        {"https://news.test/\x01", false},
        {"https://news.test/\xc3\xa9", false},
        {"", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.link.substr(0, 40));
        serve("News 1 NewsLink " + entry.link, picture());
        ASSERT_TRUE(check().shown);
        // The recorder for xdg-open, exiting with 0, is set after the window shows and before the
        // click, so it catches any run the click starts.
        mHarness->programs().addRecorder("xdg-open", 0);
        clickPicture();
        if (entry.opened) {
            ASSERT_TRUE(mHarness->programs().waitForRun("xdg-open"));
            // The link is passed unchanged, as the only argument.
            EXPECT_EQ(mHarness->programs().arguments("xdg-open"), std::vector<std::string>{entry.link});
        } else {
            EXPECT_TRUE(mHarness->log().contains("news link refused"));
            EXPECT_TRUE(mHarness->programs().arguments("xdg-open").empty());
        }
        // The click closes the window, which then goes.
        mHarness->frame();
        EXPECT_EQ(mHarness->editor().mUpdateWindow, nullptr);
    }
}

TEST_F(UpdateWindowTest, ClickingTheAnnouncementOnlyClosesTheWindow)
{
    // A newer version, with a news link and a package host and path also given.
    serve("UpdateVersion 2042 NewsLink https://news.test/a UpdateHost " + std::string(sHost) +
              " UpdatePathMac corvane/autoupdate/patch.pkg",
          picture());
    ASSERT_TRUE(check().shown);
    mHarness->programs().addRecorder("xdg-open", 0);
    clickPicture();
    mHarness->frame();
    EXPECT_EQ(mHarness->editor().mUpdateWindow, nullptr);
    // Give a wrongly started program time to show itself.
    EXPECT_FALSE(mHarness->programs().waitForRun("xdg-open", 1));
    // No exit was asked of the editor, and the news link was neither opened nor refused, so it was
    // not checked at all.
    EXPECT_TRUE(EditorHarness::exits().empty());
    EXPECT_FALSE(mHarness->log().contains("news link refused"));
    // The package path is never requested.
    EXPECT_EQ(requested(), (std::vector<std::string>{sStatus, sAnnouncement}));
}

TEST_F(UpdateWindowTest, CloseClearsThePictureAndTheWindowGoesNextFrame)
{
    serve("News 1 NewsLink https://news.test/a", picture());
    ASSERT_TRUE(check().shown);
    mHarness->programs().addRecorder("xdg-open", 0);
    // A SmartReference keeps the window alive past its removal, so getHidden can still be asked.
    const vesk::SmartReference<vesk::Control> window = mHarness->editor().mUpdateWindow;
    vesk::ImageBox& box = imageBox();
    ASSERT_TRUE(box.getImage());
    // The Close button is pressed and released with a frame between them, so the press is handled
    // before the release.
    const std::array<int, 2> close = mHarness->pointOf("Close");
    mHarness->driver().press(0, close[0], close[1]);
    mHarness->frame();
    mHarness->driver().release(0, close[0], close[1]);
    mHarness->frame();
    EXPECT_TRUE(window->getHidden());
    // Closing takes the picture out of the image box at once.
    EXPECT_FALSE(box.getImage());
    mHarness->frame();
    // After one more frame the editor has dropped the window.
    EXPECT_EQ(mHarness->editor().mUpdateWindow, nullptr);
    EXPECT_TRUE(mHarness->programs().arguments("xdg-open").empty());
}

// With no host given, the getters return the built-in addresses. Setting the host changes only
// getUpdateHost, and setting nullptr restores the built-in one.
TEST(WebAddresses, TestsReplaceOnlyTheUpdateHost)
{
    const struct {
        const char* (*get)();
        bool replaced;
    } addresses[] = {
        {WebAddresses::getUpdateHost, true},
        {WebAddresses::getTutorialsURL, false},
        {WebAddresses::getSupportURL, false},
    };
    // The built-in values are copied into strings first, so they can be compared with the getters'
    // later results.
    std::vector<std::string> built;
    for (const auto& address : addresses)
        built.push_back(address.get());
    WebAddresses::setUpdateHost(sHost);
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(addresses[i].get(), addresses[i].replaced ? sHost : built[i]);
    WebAddresses::setUpdateHost(nullptr);
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(addresses[i].get(), built[i]);
}

} // namespace
