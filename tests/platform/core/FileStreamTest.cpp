/*
 * Tests FileStream, a file handle opened by path or by an existing descriptor in a read or write
 * mode. It reads, writes, sets and moves its position, and keeps the first write error. A failed
 * open leaves the stream invalid with length 0. Misuse, such as reading a write-only or closed
 * stream, logs a message and transfers nothing. Write failures are provoked with /dev/full, where
 * every write fails with ENOSPC, and with a file size limit that yields EFBIG.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "support/Fifo.h"
#include "support/FileSizeLimit.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using vesk::FileStream;

namespace {

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(FileStream, OpenFailures)
{
    corvane_test::TempFolder folder;
    const std::string missing = folder.file("missing.bin");
    const std::string noFolder = folder.file("no/such/folder.bin");
    // Every pair must fail: a null or empty path, a missing file to read, a folder, a file under
    // missing folders, and the integer modes 2 and 7 cast into OpenMode.
    const struct { const char* path; int mode; } cases[] = {
        {nullptr, 0}, {"", 0}, {"", 1}, {missing.c_str(), 0}, {folder.path().c_str(), 0}, {noFolder.c_str(), 1},
        {missing.c_str(), 2}, {missing.c_str(), 7},
    };
    for (const auto& c : cases) {
        FileStream stream;
        EXPECT_FALSE(stream.open(c.path, static_cast<FileStream::OpenMode>(c.mode))) << (c.path ? c.path : "null");
        EXPECT_FALSE(stream.valid());
        EXPECT_EQ(stream.length(), 0);
    }
}

TEST(FileStream, AFIFOIsRefusedWithoutWaitingForItsOtherEnd)
{
    corvane_test::TempFolder folder;
    const corvane_test::Fifo fifo(folder.file("pipe.tga"));
    ASSERT_TRUE(fifo.made());
    for (const FileStream::OpenMode mode : {FileStream::OPEN_MODE_READ, FileStream::OPEN_MODE_WRITE}) {
        bool opened = true;
        // Opening a FIFO normally blocks until a peer opens its other end. finishesPromptly checks
        // that open returns anyway, and the open must then refuse the FIFO.
        EXPECT_TRUE(fifo.finishesPromptly([&] { opened = FileStream().open(fifo.path().c_str(), mode); })) << mode;
        EXPECT_FALSE(opened) << mode;
    }
}

TEST(FileStream, WriteThenRead)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("data.bin");
    {
        FileStream out(path.c_str(), FileStream::OPEN_MODE_WRITE);
        ASSERT_TRUE(out.valid());
        EXPECT_EQ(out.write("hello", 5), 5);
        // While writing, length() stays 0 even after five bytes, whereas getPosition counts them.
        EXPECT_EQ(out.length(), 0);
        EXPECT_EQ(out.getPosition(), 5);
        EXPECT_TRUE(out.close());
        EXPECT_FALSE(out.valid());
    }
    FileStream in(path.c_str(), FileStream::OPEN_MODE_READ);
    ASSERT_TRUE(in.valid());
    EXPECT_EQ(in.length(), 5);
    char buffer[16] = {};
    EXPECT_EQ(in.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_FALSE(in.reachedEnd());
    // setPosition is absolute and seek is relative: 1 + 2 = 3, and seek(0) leaves the position
    // there. A read of 10 bytes then gets only the 2 that remain and sets reachedEnd. A negative
    // position is refused.
    EXPECT_TRUE(in.setPosition(1));
    EXPECT_TRUE(in.seek(2));
    EXPECT_EQ(in.getPosition(), 3);
    EXPECT_TRUE(in.seek(0));
    EXPECT_EQ(in.read(buffer, 10), 2);
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_TRUE(in.reachedEnd());
    EXPECT_FALSE(in.setPosition(-1));
}

TEST(FileStream, WritingTruncatesAndReopeningClosesTheOldFile)
{
    corvane_test::TempFolder folder;
    const std::string a = folder.file("a.bin"), b = folder.file("b.bin");
    writeFile(a, "old contents");
    writeFile(b, "xyz");
    FileStream stream(a.c_str(), FileStream::OPEN_MODE_WRITE);
    EXPECT_EQ(stream.write("new", 3), 3);
    // Reopening closes a, so its new three bytes are written out. Opening a in write mode cut the
    // 12 bytes of "old contents", so a is now 3 bytes long.
    ASSERT_TRUE(stream.open(b.c_str(), FileStream::OPEN_MODE_READ));
    EXPECT_EQ(stream.length(), 3);
    FileStream check(a.c_str(), FileStream::OPEN_MODE_READ);
    EXPECT_EQ(check.length(), 3);
}

TEST(FileStream, MisuseLogsAndTransfersNothing)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("data.bin");
    writeFile(path, "abc");
    corvane_test::LogRecorder log;
    char buffer[4] = {'q', 'q', 'q', 'q'};

    FileStream writer(path.c_str(), FileStream::OPEN_MODE_WRITE);
    EXPECT_EQ(writer.read(buffer, 3), 0);
    EXPECT_TRUE(log.contains("attempting to read a write-only FileStream!"));

    log.clear();
    FileStream closed;
    EXPECT_EQ(closed.read(buffer, 3), 0);
    // A closed stream logs the same write-only message when read, and refuses every position
    // change.
    EXPECT_TRUE(log.contains("attempting to read a write-only FileStream!"));
    EXPECT_EQ(closed.getPosition(), 0);
    EXPECT_FALSE(closed.setPosition(0));
    EXPECT_FALSE(closed.seek(1));
    EXPECT_TRUE(closed.reachedEnd());

    log.clear();
    // The write-only opening above emptied the file, so it is filled again before reading.
    writeFile(path, "abc");
    FileStream reader(path.c_str(), FileStream::OPEN_MODE_READ);
    EXPECT_EQ(reader.write("xyz", 3), 0);
    EXPECT_TRUE(log.contains("attempting to write to read-only FileStream!"));
    // The refused write and reads left the buffer untouched.
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(reader.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST(FileStream, AShortWriteIsReportedAtClose)
{
    // Small writes land in the stdio buffer and fail when it is flushed.
    FileStream small("/dev/full", FileStream::OPEN_MODE_WRITE);
    ASSERT_TRUE(small.valid());
    // Four bytes are accepted into the buffer, and the failure surfaces only when close flushes
    // it.
    EXPECT_EQ(small.write("tiny", 4), 4);
    EXPECT_FALSE(small.close());
    EXPECT_TRUE(small.hasWriteError());

    FileStream large("/dev/full", FileStream::OPEN_MODE_WRITE);
    const std::vector<char> bytes(1 << 20, 'x');
    // A 1 MiB write reaches the device directly, so the write returns a short count and sets the
    // flag at once.
    EXPECT_LT(large.write(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    EXPECT_TRUE(large.hasWriteError());
    EXPECT_FALSE(large.close());

    // The flag belongs to one opening.
    corvane_test::TempFolder folder;
    const std::string path = folder.file("fine.bin");
    // Opening again clears the flag, and the new file writes and closes normally.
    ASSERT_TRUE(large.open(path.c_str(), FileStream::OPEN_MODE_WRITE));
    EXPECT_FALSE(large.hasWriteError());
    EXPECT_EQ(large.write("ok", 2), 2);
    EXPECT_TRUE(large.close());
}

// Whoever closes a stream that was written short can say why: it keeps the
// system's error number of the first write that failed, whether the write
// itself or the flush of the buffer it went into met the failure.
TEST(FileStream, AShortWriteKeepsTheSystemsReason)
{
    const struct
    {
        const char* name;
        // Null: a new file under the size limit.
        const char* path;
        rlim_t limit;
        size_t bytes;
        int error;
    } cases[] = {
        {"a full disk, buffered", "/dev/full", 0, 4, ENOSPC},
        {"a full disk, one large write", "/dev/full", 0, size_t(1) << 20, ENOSPC},
        {"the size limit, buffered", nullptr, 16, 100, EFBIG},
        {"the size limit, one large write", nullptr, 16, size_t(1) << 20, EFBIG},
        {"a larger size limit", nullptr, 4096, 5000, EFBIG},
        {"up to the size limit", nullptr, 16, 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        corvane_test::TempFolder folder;
        const std::string path = c.path ? c.path : folder.file("out.bin");
        const std::vector<char> bytes(c.bytes, 'x');
        std::unique_ptr<corvane_test::FileSizeLimit> limit;
        // A limit of 0 means the /dev/full cases run without a size limit.
        if (c.limit)
            limit = std::make_unique<corvane_test::FileSizeLimit>(c.limit);
        FileStream out(path.c_str(), FileStream::OPEN_MODE_WRITE);
        ASSERT_TRUE(out.valid());
        out.write(bytes.data(), int64_t(bytes.size()));
        // flushBuffer and close both report failure whenever any write was cut short, including
        // buffered ones.
        EXPECT_EQ(out.flushBuffer(), c.error == 0);
        EXPECT_EQ(out.close(), c.error == 0);
        // The limit is lifted before the checks, and the stream must still hold the error number
        // it recorded earlier.
        limit.reset();
        EXPECT_EQ(out.getWriteError(), c.error);
        EXPECT_EQ(out.hasWriteError(), c.error != 0);
    }
}

TEST(FileStream, ReadsThroughADescriptorOfARegularFileOnly)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("model.bin");
    writeFile(path, "0123456789");
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    // Wherever the descriptor stands, the stream reads from the start.
    ASSERT_EQ(lseek(file, 4, SEEK_SET), 4);
    FileStream stream;
    ASSERT_TRUE(stream.openDescriptor(file, "model.bin", FileStream::OPEN_MODE_READ));
    // The stream uses the given descriptor itself, and close gives it up, leaving -1.
    EXPECT_EQ(stream.descriptor(), file);
    EXPECT_EQ(stream.length(), 10);
    char bytes[10];
    EXPECT_EQ(stream.read(bytes, 10), 10);
    EXPECT_EQ(std::string(bytes, 10), "0123456789");
    stream.close();
    EXPECT_EQ(stream.descriptor(), -1);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const struct {
        const char* what;
        int fd;
    } refused[] = {{"a pipe", ends[0]}, {"a folder", open(folder.path().c_str(), O_RDONLY)}, {"none", -1}};
    for (const auto& c : refused) {
        FileStream other;
        EXPECT_FALSE(other.openDescriptor(c.fd, "x", FileStream::OPEN_MODE_READ)) << c.what;
        EXPECT_FALSE(other.valid()) << c.what;
        if (c.fd >= 0) {
            // F_GETFD returning -1 means the descriptor no longer exists: a refusal still closes
            // what it was handed.
            EXPECT_EQ(fcntl(c.fd, F_GETFD), -1) << c.what << " is closed with the refusal";
        }
    }
    // The read end was closed by the refusal above, so only the write end is left for the test to
    // close.
    close(ends[1]);
}
