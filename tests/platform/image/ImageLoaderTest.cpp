/*
 * Tests ImageLoader's file-level entry points and the built-in readers behind them, using the
 * fixtures from ImageFiles. readFile is checked for choosing a reader by the last extension
 * regardless of case, and for each way a path can fail. writeFile is checked for writing by type,
 * writing through symlinks while keeping the target's mode, leaving no stray files, and leaving an
 * existing file alone whenever it fails. The last four tests feed the readers whole, truncated,
 * byte-mutated and hand-patched fixtures, and require that any image returned has every byte of
 * its planes written. HangGuard bounds those loops in time, and a silent LogRecorder takes the log
 * lines they provoke.
 */
#include "corvane/platform/image/ImageLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cpr/src/PixelFormat.h"
#include "support/Fifo.h"
#include "support/ImageFiles.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using corvane_test::ImageFixture;
using corvane_test::imageFixtures;
using corvane_test::LogRecorder;
using corvane_test::planeBytes;
using corvane_test::TempFolder;

// Creates or truncates the file and writes the bytes raw; the stream closes at the end of the
// statement.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

const ImageFixture& fixtureNamed(const char* name)
{
    // The list is built once, on the first call, and shared by every later lookup.
    static const std::vector<ImageFixture> fixtures = imageFixtures();
    const auto found = std::find_if(fixtures.begin(), fixtures.end(),
                                    [name](const ImageFixture& f) { return std::strcmp(f.name, name) == 0; });
    // A name that is not in the list gives the first fixture.
    return found != fixtures.end() ? *found : fixtures.front();
}

// Under AddressSanitizer fresh allocations (up to 4 KiB) are filled with
// 0xBE, so a word of four such bytes in a small image means bytes that no
// reader wrote.
bool hasUnwrittenBytes(const Image& image)
{
    // There are faces x mipLevels planes, indexed by face and level together. Each plane is
    // scanned in whole four-byte words, so up to three trailing bytes of a plane are not checked.
    for (unsigned i = 0; i < unsigned(image.desc.faces) * image.desc.mipLevels; ++i)
        for (uint64_t b = 0; b + 4 <= image.planes[i].size; b += 4)
            if (std::memcmp(image.planes[i].data + b, "\xbe\xbe\xbe\xbe", 4) == 0)
                return true;
    return false;
}

// A reader that hangs kills the test process instead of holding the run.
class HangGuard
{
public:
    // alarm delivers SIGALRM after 120 seconds, whose default action ends the process; the
    // destructor cancels it once the test is done.
    HangGuard() { alarm(120); }
    ~HangGuard() { alarm(0); }
};

TEST(ImageLoader, ReadFileChoosesTheReaderByExtension)
{
    struct Case
    {
        const char* name;
        const char* fixture;
        uint8_t format;
    };
    // Extensions in any case, and a name with two dots where only the last extension decides, must
    // all pick the right reader and pixel format.
    const Case cases[] = {
        {"picture.tga", "tga24", cpr::PIXEL_FORMAT_BGRA8},
        {"PICTURE.TGA", "tga32rle", cpr::PIXEL_FORMAT_BGRA8},
        {"picture.bmp", "bmp24", cpr::PIXEL_FORMAT_BGRA8},
        {"picture.Dds", "ddsRGBAF16", cpr::PIXEL_FORMAT_RGBAF16},
        {"picture.psd", "psdPackBits", cpr::PIXEL_FORMAT_BGRA8},
        {"picture.psb", "psb16", cpr::PIXEL_FORMAT_RGBA16},
        {"picture.pfm", "pfm3", cpr::PIXEL_FORMAT_RGBAF32},
        {"picture.hdr", "hdr", cpr::PIXEL_FORMAT_RGBAF32},
        {"archive.tar.tga", "tga16", cpr::PIXEL_FORMAT_BGRA8},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        writeBytes(path, fixtureNamed(c.fixture).bytes);
        LogRecorder log;
        SmartReference<Image> image = ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->desc.format, c.format) << c.name;
        // readFile logs the full path it opens.
        EXPECT_TRUE(log.contains("opening image " + path)) << c.name;
    }
}

TEST(ImageLoader, ReadFileFailures)
{
    TempFolder folder;
    LogRecorder log;
    // A null path fails without logging anything.
    EXPECT_FALSE(ImageLoader::readFile(nullptr));
    EXPECT_TRUE(log.lines().empty());

    const std::string missing = folder.file("missing.tga");
    EXPECT_FALSE(ImageLoader::readFile(missing.c_str()));
    // A missing file logs exactly one line naming the path.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot open image " + missing});

    log.clear();
    // A folder path fails the same way as a file that cannot be opened.
    EXPECT_FALSE(ImageLoader::readFile(folder.path().c_str()));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot open image " + folder.path()});

    log.clear();
    // Opening a FIFO that has no writer blocks a plain open; finishesPromptly requires readFile to
    // return quickly, and the log line shows it refused the path.
    const corvane_test::Fifo fifo(folder.file("pipe.tga"));
    ASSERT_TRUE(fifo.made());
    EXPECT_TRUE(fifo.finishesPromptly([&] { EXPECT_FALSE(ImageLoader::readFile(fifo.path().c_str())); }));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot open image " + fifo.path()});

    // Valid TGA bytes still fail when the name has an unknown extension, no extension, or is just
    // "tga" with no dot, so the content alone does not choose a reader here.
    for (const char* name : {"picture.xyz", "picture", "tga"}) {
        log.clear();
        const std::string path = folder.file(name);
        writeBytes(path, fixtureNamed("tga24").bytes);
        EXPECT_FALSE(ImageLoader::readFile(path.c_str())) << name;
        EXPECT_TRUE(log.contains("cannot determine file type of image " + path)) << name;
    }
}

TEST(ImageLoader, WriteFileByTypeAndReadBack)
{
    struct Case
    {
        const char* name;
        uint8_t format;
    };
    // Each extension is paired with a pixel format its writer accepts.
    const Case cases[] = {
        {"out.tga", cpr::PIXEL_FORMAT_BGRA8},
        {"out.dds", cpr::PIXEL_FORMAT_RGBAF16},
        {"out.PFM", cpr::PIXEL_FORMAT_RGBAF32},
        {"out.psd", cpr::PIXEL_FORMAT_RGBA16},
    };
    for (const Case& c : cases) {
        // A fresh folder per case lets entries() see only what this write left behind.
        TempFolder folder;
        const std::string path = folder.file(c.name);
        SmartReference<Image> image = corvane_test::patternImage(ImageDesc(4, 3, c.format));
        LogRecorder log;
        ASSERT_TRUE(ImageLoader::writeFile(image, path.c_str())) << c.name;
        // writeFile logs the path it writes.
        EXPECT_TRUE(log.contains("writing image " + path)) << c.name;
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{c.name});
        SmartReference<Image> back = ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->desc.width, 4u);
        EXPECT_EQ(back->desc.height, 3u);
    }
}

TEST(ImageLoader, WriteFileReplacesAnExistingFile)
{
    TempFolder folder;
    const std::string path = folder.file("out.tga");
    // The old content is not a valid picture, so a successful read-back proves it was replaced.
    writeBytes(path, "an older picture");
    SmartReference<Image> image = corvane_test::patternImage(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    ASSERT_TRUE(ImageLoader::writeFile(image, path.c_str()));
    SmartReference<Image> back = ImageLoader::readFile(path.c_str());
    ASSERT_TRUE(back);
    // A BGRA8 TGA reads back byte for byte.
    EXPECT_EQ(planeBytes(*back), planeBytes(*image));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.tga"});
}

TEST(ImageLoader, WriteFileKeepsLinksAndModes)
{
    TempFolder folder;
    const std::string target = folder.file("picture.tga");
    const std::string link = folder.file("link.tga");
    writeBytes(target, "an older picture");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // The link is relative and names the target in the same folder.
    ASSERT_EQ(symlink("picture.tga", link.c_str()), 0);
    SmartReference<Image> image = corvane_test::patternImage(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    // Writing through the link must update the target, not put a plain file in the link's place.
    ASSERT_TRUE(ImageLoader::writeFile(image, link.c_str()));
    // The link still points at the file, which holds the new picture and its old mode.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    SmartReference<Image> back = ImageLoader::readFile(target.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(planeBytes(*back), planeBytes(*image));
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Only the link and the target remain, with no temporary file beside them.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"link.tga", "picture.tga"}));
    // An executable mode too, which no creation mask would give a new file.
    ASSERT_EQ(chmod(target.c_str(), 0751), 0);
    ASSERT_TRUE(ImageLoader::writeFile(image, target.c_str()));
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0751u);
}

TEST(ImageLoader, UnwritableTypesCreateNoFile)
{
    SmartReference<Image> image = corvane_test::patternImage(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8));
    // bmp, psb and hdr files are readable in the tests above, yet writeFile refuses them, and tif
    // and exr, the same way it refuses unknown names, with one shared message.
    for (const char* name : {"out.bmp", "out.psb", "out.tif", "out.hdr", "out.exr", "out.xyz", "out"}) {
        TempFolder folder;
        const std::string path = folder.file(name);
        LogRecorder log;
        EXPECT_FALSE(ImageLoader::writeFile(image, path.c_str())) << name;
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"cannot determine file type of image to be written, or incompatible (" +
                                           path + ")"})
            << name;
        // The type is checked before any file is created.
        EXPECT_TRUE(folder.entries().empty()) << name;
        // An existing file of that name is not touched either.
        writeBytes(path, "keep me");
        EXPECT_FALSE(ImageLoader::writeFile(image, path.c_str()));
        EXPECT_EQ(corvane_test::readFile(path), "keep me");
    }
    // A null path fails too.
    EXPECT_FALSE(ImageLoader::writeFile(image, nullptr));
}

TEST(ImageLoader, FailedWritesLeaveTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("out.tga");
    writeBytes(path, "the picture before");
    LogRecorder log;
    // The TGA writer refuses float pixels; a null image writes nothing.
    EXPECT_FALSE(ImageLoader::writeFile(Image::create(ImageDesc(2, 2, cpr::PIXEL_FORMAT_RGBAF32)), path.c_str()));
    EXPECT_TRUE(log.contains("cannot write TGA file, image is of incompatible pixel format"));
    // {} is a null SmartReference.
    EXPECT_FALSE(ImageLoader::writeFile({}, path.c_str()));
    // Neither failure may truncate or replace the old file, or leave a partial file beside it.
    EXPECT_EQ(corvane_test::readFile(path), "the picture before");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.tga"});
}

TEST(ImageLoader, WriteFileIntoAMissingFolder)
{
    TempFolder folder;
    // Missing intermediate folders are not created; the failure is logged once with the path.
    const std::string path = folder.file("no/such/folder/out.tga");
    LogRecorder log;
    EXPECT_FALSE(ImageLoader::writeFile(corvane_test::patternImage(ImageDesc(1, 1, cpr::PIXEL_FORMAT_BGRA8)),
                                        path.c_str()));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot write image " + path});
}

TEST(ImageLoader, FixturesReadWhole)
{
    for (const ImageFixture& fixture : imageFixtures()) {
        SmartReference<Image> image = corvane_test::readImageBytes(fixture.reader, fixture.bytes);
        ASSERT_TRUE(image) << fixture.name;
        // Each fixture must decode, with every checked word of every plane written.
        EXPECT_FALSE(hasUnwrittenBytes(*image)) << fixture.name;
    }
#ifdef __SANITIZE_ADDRESS__
    // The check above can see unwritten bytes at all.
    EXPECT_TRUE(hasUnwrittenBytes(*Image::create(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8))));
#endif
}

TEST(ImageLoader, EveryPrefixOfEveryFixtureReadsCleanly)
{
    const HangGuard guard;
    // Held for the whole test to take the many failure lines.
    const LogRecorder quiet;
    for (const ImageFixture& fixture : imageFixtures()) {
        // Lengths run from 0 to one byte short of the whole file. A read may fail, but any image
        // it returns must be fully written.
        for (size_t length = 0; length < fixture.bytes.size(); ++length) {
            SmartReference<Image> image = corvane_test::readImageBytes(fixture.reader, fixture.bytes.substr(0, length));
            if (image) {
                EXPECT_FALSE(hasUnwrittenBytes(*image)) << fixture.name << " cut at " << length;
            }
        }
    }
}

TEST(ImageLoader, MutatedHeadersReadCleanly)
{
    const HangGuard guard;
    const LogRecorder quiet;
    // Every early byte of every fixture set to each of these values.
    const uint8_t values[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF};
    for (const ImageFixture& fixture : imageFixtures()) {
        // Offsets stop at 160 or at the end of the file. At 7 values per offset, a fixture of 160
        // bytes or more gives 1120 reads.
        for (size_t offset = 0; offset < std::min<size_t>(fixture.bytes.size(), 160); ++offset) {
            for (uint8_t value : values) {
                // A fresh copy for each case keeps every mutation separate.
                std::string bytes = fixture.bytes;
                bytes[offset] = char(value);
                SmartReference<Image> image = corvane_test::readImageBytes(fixture.reader, bytes);
                if (image) {
                    EXPECT_FALSE(hasUnwrittenBytes(*image)) << fixture.name << " [" << offset << "] = " << int(value);
                }
            }
        }
    }
}

TEST(ImageLoader, HostileFieldValues)
{
    const HangGuard guard;
    const LogRecorder quiet;
    struct Case
    {
        const char* name;
        const char* fixture;
        size_t offset;
        std::string bytes;
        bool read;
    };
    // read says whether the patched file must still decode: some hostile values are refused
    // outright, while others decode yet must leave no byte unwritten. Strings holding zero bytes
    // are built with an explicit length, because a plain literal would stop at the first zero.
    const Case cases[] = {
        {"TGA of 65535 x 65535", "tga24", 12, "\xff\xff\xff\xff", false},
        {"TGA with a long ID and colour map", "tga24", 0, "\xff\x01\x02\x00\x00\xff\xff\x20", true},
        {"BMP of the tallest height", "bmp24", 22, std::string("\x00\x00\x00\x80", 4), false},
        {"BMP pixels far beyond the end", "bmp24", 10, "\xff\xff\xff\xff", true},
        {"DDS of 255 levels", "ddsBGRA8", 28, "\xff", true},
        {"DDS of the widest size", "ddsBGRA8", 12, "\xff\xff\xff\x7f\xff\xff\xff\x7f", false},
        {"DDS volume of 65535 slices", "ddsRGBAF16", 24, "\xff\xff", false},
        {"PSD section beyond the end", "psdPackBits", 34, "\xff\xff\xff\xff", true},
        {"PSB section of 2^64 - 1 bytes", "psb16", 34, std::string(8, '\xff'), true},
        {"PSD of 65535 channels", "psdPackBits", 12, "\xff\xff", true},
        {"PFM of a huge size", "pfm3", 3, "9999999 9", false},
        {"Radiance row of zero width", "hdr", 56, std::string("\x02\x02\x00\x00", 4), false},
    };
    for (const Case& c : cases) {
        const ImageFixture& fixture = fixtureNamed(c.fixture);
        std::string bytes = fixture.bytes;
        // Keeps each patch inside the fixture, so replace overwrites exactly c.bytes.size() bytes
        // and never lengthens the file.
        ASSERT_LE(c.offset + c.bytes.size(), bytes.size()) << c.name;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        SmartReference<Image> image = corvane_test::readImageBytes(fixture.reader, bytes);
        // bool(image) turns the reference into success or failure, to compare with read.
        EXPECT_EQ(bool(image), c.read) << c.name;
        if (image) {
            EXPECT_FALSE(hasUnwrittenBytes(*image)) << c.name;
        }
    }
}

} // namespace
} // namespace vesk
