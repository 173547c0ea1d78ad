#include <gtest/gtest.h>

#include "corvane/scene/objects/ModelReaderProcess.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/import/ImportLibraryLog.h"
#include "corvane/scene/objects/ReaderMemory.h"
#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"
#include "scene/MeshFixtures.h"
#include "support/CrashingModels.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::LogRecorder;
using corvane_test::TempFolder;
using corvane_test::writeWholeFile;

// Whether the machine could give a request of so many bytes (its RAM and
// swap): the reader tells such a request that failed as memory, and a
// larger one as a damaged file.
bool withinReach(uint64_t bytes)
{
    return bytes <= ReaderMemory::reach(ReaderMemory::machineMemory());
}

class ModelReaderProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { mEnvironment.set("TMPDIR", mTemporary.path()); }
    void TearDown() override
    {
        ModelReaderProcess::setProgram("");
        ModelReaderProcess::setTimeLimit(ModelReaderProcess::sDefaultTimeLimitMilliseconds);
        ModelReaderProcess::setAddressSpaceLimit(mLimit);
        EXPECT_TRUE(mTemporary.entries().empty()) << "nothing is left in the temporary folder";
    }

    // The reader a plain build makes, which runs under an address-space
    // limit and lets the library's allocations fail: a sanitized build's
    // own can do neither, and a sanitized test build has this one beside it.
    static void usePlainReader()
    {
#if defined(__SANITIZE_ADDRESS__)
        ModelReaderProcess::setProgram(CORVANE_BINARY_DIR "/modelreader_plain");
#endif
    }

    std::string writeModel(const std::string& name, const std::string& text)
    {
        writeWholeFile(mModels.file(name), text);
        return mModels.file(name);
    }

    // The import of the file through the reader, the failure its result.
    ImportFailure import(const std::string& path, std::vector<NamedMesh>& out, int tangentMethod = 0)
    {
        FileStream stream(path.c_str());
        EXPECT_TRUE(stream.valid());
        ImportFailure failure{ImportFailure::REASON_COUNT, 99};
        const bool read = ModelReaderProcess::read(stream, path.c_str(), tangentMethod, out, failure);
        EXPECT_EQ(read, failure.reason == ImportFailure::REASON_NONE || failure.inPart());
        EXPECT_EQ(stream.getPosition(), 0) << "the stream is left where it was";
        if (!read) {
            EXPECT_TRUE(out.empty());
        }
        return failure;
    }

    // A reply of one mesh named "part" whose end counts the meshes given and
    // holds the library's words, as a file a fake reader sends.
    std::string writeReply(const std::string& name, uint32_t endCount = 1, const std::string& words = "")
    {
        NamedMesh named;
        named.name = "part";
        named.mesh = corvane_test::makeMesh(3, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}});
        MemoryWriteStream reply(256, 256);
        EXPECT_TRUE(ReaderReplyWriter::writeMesh(reply, named));
        EXPECT_TRUE(ReaderReplyWriter::writeEnd(reply, endCount, words));
        return writeModel(name,
                          std::string(reinterpret_cast<const char*>(reply.getData()), size_t(reply.length())));
    }

    TempFolder mModels;
    TempFolder mTemporary;
    corvane_test::ScopedEnvironment mEnvironment;
    const uint64_t mLimit = ModelReaderProcess::getAddressSpaceLimit();
};

TEST_F(ModelReaderProcessTest, TheReaderIsFoundBesideTheBuild)
{
    const std::string program = ModelReaderProcess::program();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.find("/modelreader"), std::string::npos);
    ModelReaderProcess::setProgram("/elsewhere/reader");
    EXPECT_EQ(ModelReaderProcess::program(), "/elsewhere/reader");
}

TEST_F(ModelReaderProcessTest, GivesWhatTheLibraryGivesInProcess)
{
    const std::string path = writeModel("tri.final.dae", corvane_test::colladaTriangle());
    for (const int method : {0, 2, 3}) {
        std::vector<NamedMesh> through;
        EXPECT_EQ(import(path, through, method).reason, ImportFailure::REASON_NONE);
        std::vector<NamedMesh> inProcess;
        FileStream stream(path.c_str());
        ASSERT_TRUE(FBXReader::read(stream, path.c_str(), method, inProcess));
        ASSERT_EQ(through.size(), inProcess.size());
        ASSERT_EQ(through.size(), 1u);
        EXPECT_EQ(through[0].name, inProcess[0].name);
        EXPECT_EQ(through[0].tangentMethod, inProcess[0].tangentMethod);
        EXPECT_EQ(std::memcmp(through[0].transform.m, inProcess[0].transform.m, sizeof(matrix::m)), 0);
        for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
            EXPECT_EQ(channelOf(through[0].mesh, channel), channelOf(inProcess[0].mesh, channel)) << channel;
        EXPECT_EQ(std::vector<uint32_t>(through[0].mesh->mIndices.get(), through[0].mesh->mIndices.get() + 3),
                  std::vector<uint32_t>(inProcess[0].mesh->mIndices.get(), inProcess[0].mesh->mIndices.get() + 3));
    }
}

TEST_F(ModelReaderProcessTest, AFileTheLibraryCrashesOnFailsWithTheSignal)
{
    for (const corvane_test::CrashingModel& model : corvane_test::crashingModels()) {
        SCOPED_TRACE(model.name);
        const std::string path = writeModel(model.name, model.text);
        LogRecorder log;
        std::vector<NamedMesh> out;
        const ImportFailure failure = import(path, out);
        EXPECT_EQ(failure.reason, ImportFailure::REASON_READER_STOPPED);
        EXPECT_EQ(failure.error, model.signal);
        EXPECT_EQ(failure.describe(), model.reason);
        EXPECT_TRUE(log.contains("cannot import model " + path + ": " + model.reason));
    }
}

TEST_F(ModelReaderProcessTest, AFileTheLibraryRefusesLogsTheLibrarysWords)
{
    LogRecorder log;
    std::vector<NamedMesh> out;
    const std::string path = writeModel("bad.fbx", "no model");
    EXPECT_EQ(import(path, out).reason, ImportFailure::REASON_READ);
    const std::vector<std::string>& lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("cannot import fbx scene (", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "cannot import model " + path +
                                ": the file is not a model of its type that can be read");
}

// One absurd array count in a file: the library cannot allocate the array,
// catches that itself and reads on, and the reader gives the meshes it kept,
// telling that it left a damaged part out, where the machine could never
// give what it asks (32 GiB).
TEST_F(ModelReaderProcessTest, AnAbsurdCountLeavesTheFilesOtherMeshes)
{
    usePlainReader();
    const struct {
        const char* count;
        ImportFailure::Reason reason;
        std::vector<std::string> names;
    } cases[] = {
        {"6", ImportFailure::REASON_NONE, {"lid", "body"}},
        {"4294967295", ImportFailure::REASON_PART_DAMAGED, {"lid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        if (c.reason == ImportFailure::REASON_PART_DAMAGED && withinReach(uint64_t(32) << 30))
            GTEST_SKIP() << "this machine's RAM and swap could give the 32 GiB the file asks for";
        const std::string path = writeModel("parts.fbx", corvane_test::fbxWithUVCount(c.count));
        std::vector<NamedMesh> out;
        ASSERT_EQ(import(path, out).reason, c.reason);
        std::vector<std::string> names;
        for (const NamedMesh& named : out)
            if (named.mesh && named.mesh->mIndexCount == 3)
                names.push_back(named.name);
        EXPECT_EQ(names, c.names);
    }
}

// The library's own reports of what it skipped or left out of a file it
// read on reach the log, a line each, and the import keeps what came: a
// node whose geometry is missing, UVs mapped in a way the library does not
// take. A file that makes it say the same without end, with other numbers,
// leaves one line with its count.
TEST_F(ModelReaderProcessTest, WhatTheLibrarySaysItLeftOutIsLogged)
{
    const auto missing = [](int nodes) {
        std::string outer;
        for (int i = 0; i < nodes; ++i) {
            const std::string id = std::to_string(i);
            outer += "<node id=\"m" + id + "\" name=\"m" + id + "\"><instance_geometry url=\"#gone" + id + "\"/></node>";
        }
        return corvane_test::colladaTriangle({outer, ""});
    };
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        std::string said;
    } cases[] = {
        {"missing.dae", missing(1), {"n"}, "Collada: Unable to find geometry for ID \"gone0\". Skipping."},
        {"edges.fbx", corvane_test::fbxWithUVMapping("ByEdge"), {"lid", "body"},
         "FBX: ignoring vertex data channel, access type not implemented: ByEdge,Direct"},
        {"flood.dae", missing(1000), {"n"},
         "Collada: Unable to find geometry for ID \"gone0\". Skipping. (1000 times, numbers differing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeModel(c.name, c.text);
        LogRecorder log;
        std::vector<NamedMesh> out;
        EXPECT_EQ(import(path, out).reason, ImportFailure::REASON_NONE);
        std::vector<std::string> names;
        for (const NamedMesh& named : out)
            names.push_back(named.name);
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(log.contains(c.said));
        EXPECT_LE(log.lines().size(), ImportLibraryLog::sMaxLines + 1);
    }
}

// The real reader under a real address-space limit, on files that need
// more: an array whose count alone asks for 16 GiB; a valid file padded with
// a comment, whose copy the library's XML parser cannot make (a C
// allocation, which the parser reports as malformed XML); and a valid file
// whose triangles take far more of the library's memory than the limit
// leaves. The library catches each failure and gives no scene; the import
// is still told as memory, and the log names the format that was read.
// Only a machine whose RAM and swap could give the array's 16 GiB tells
// its failure as memory.
TEST_F(ModelReaderProcessTest, TheRealReaderOutOfMemoryIsToldAsMemory)
{
    if (!withinReach(uint64_t(16) << 30))
        GTEST_SKIP() << "this machine's RAM and swap could not give the 16 GiB a file asks for, so the reader "
                        "tells it as a damaged file";
    usePlainReader();
    const std::string counted =
        writeModel("counted.dae", corvane_test::colladaTriangle({}, "0 0 0 1 0 0 0 1 0", "4294967295"));
    const std::string padded =
        writeModel("padded.dae", corvane_test::colladaTriangle() + "<!--" + std::string(64 << 20, ' ') + "-->\n");
    const std::string many = writeModel("many.dae", corvane_test::colladaTriangles(size_t(3) << 20));
    const struct {
        std::string path;
        uint64_t limit;
    } cases[] = {
        {counted, uint64_t(256) << 20},
        {counted, uint64_t(4) << 30},
        {padded, uint64_t(128) << 20},
        {many, uint64_t(96) << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " under " + std::to_string(c.limit >> 20) + " MiB");
        ModelReaderProcess::setAddressSpaceLimit(c.limit);
        LogRecorder log;
        std::vector<NamedMesh> out;
        const ImportFailure failure = import(c.path, out);
        EXPECT_EQ(failure.reason, ImportFailure::REASON_READER_MEMORY);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), "cannot import model " + c.path + ": the reader ran out of memory");
        EXPECT_TRUE(log.contains("the model reader ran out of memory"));
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("fbx"), std::string::npos) << line;
    }
}

// The real reader under a real limit: the library cannot allocate the
// second mesh's UVs (a count of 2^31, 16 GiB of them) under 4 GiB, leaves
// that mesh out and reads on; the import keeps the first and says that part
// of the file was left out for memory. Without the limit both come. Only a
// machine whose RAM and swap could give the 16 GiB tells it as memory.
TEST_F(ModelReaderProcessTest, APartLeftOutForMemoryIsTold)
{
    if (!withinReach(uint64_t(16) << 30))
        GTEST_SKIP() << "this machine's RAM and swap could not give the 16 GiB the file asks for, so the reader "
                        "tells it as a damaged file";
    usePlainReader();
    const std::string path = writeModel("parts.fbx", corvane_test::fbxWithUVCount("2147483647"));
    const struct {
        uint64_t limit;
        ImportFailure::Reason reason;
        std::vector<std::string> names;
    } cases[] = {
        {uint64_t(4) << 30, ImportFailure::REASON_PART_MEMORY, {"lid"}},
        {ModelReaderProcess::sDefaultAddressSpaceLimit, ImportFailure::REASON_NONE, {"lid", "body"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit >> 20) + " MiB");
        ModelReaderProcess::setAddressSpaceLimit(c.limit);
        LogRecorder log;
        std::vector<NamedMesh> out;
        EXPECT_EQ(import(path, out).reason, c.reason);
        std::vector<std::string> names;
        for (const NamedMesh& named : out)
            if (named.mesh && named.mesh->mIndexCount == 3)
                names.push_back(named.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(log.contains("model " + path + " imported in part: part of the file could not be read for lack of "
                               "memory"),
                  c.reason == ImportFailure::REASON_PART_MEMORY);
    }
}

// An allocation that fails because the file asks for more than any machine
// here has (a 3D Studio sample with a range of its bytes written twice asks
// for 64 GiB) is a damaged file, not memory, with or without a limit.
TEST_F(ModelReaderProcessTest, ARequestBeyondTheMachinesMemoryIsADamagedFile)
{
    if (withinReach(uint64_t(64) << 30))
        GTEST_SKIP() << "this machine's RAM and swap could give the 64 GiB the file asks for";
    usePlainReader();
    const std::string sample = corvane_test::readWholeFile("/usr/share/assimp/models/3DS/test1.3ds");
    ASSERT_EQ(sample.size(), 10654u) << "the sample of assimp-testmodels";
    const size_t at = 10164, length = 87;
    const std::string path = writeModel("damaged.3ds", sample.substr(0, at + length) + sample.substr(at, length) +
                                                           sample.substr(at + length));
    for (const uint64_t limit : {ModelReaderProcess::sDefaultAddressSpaceLimit, uint64_t(1) << 30}) {
        SCOPED_TRACE(std::to_string(limit >> 20) + " MiB");
        ModelReaderProcess::setAddressSpaceLimit(limit);
        LogRecorder log;
        std::vector<NamedMesh> out;
        EXPECT_EQ(import(path, out).reason, ImportFailure::REASON_READ);
        EXPECT_FALSE(log.contains("the model reader ran out of memory"));
    }
}

// Readers of our own making: each sends a reply kept in a file, whole or
// in part, and ends as it is told.
TEST_F(ModelReaderProcessTest, EveryWayAReaderCanFailIsAFailureWithItsReason)
{
    MemoryWriteStream refusal(256, 256);
    ASSERT_TRUE(ReaderReplyWriter::writeEnd(refusal, 0, "cannot import fbx scene (the library's words)"));
    const auto text = [](const MemoryWriteStream& s) {
        return std::string(reinterpret_cast<const char*>(s.getData()), size_t(s.length()));
    };
    const std::string whole = writeReply("whole.reply");
    const std::string wrong = writeReply("miscounted.reply", 2);
    const std::string refused = writeModel("refused.reply", text(refusal));
    const std::string half = std::to_string(std::filesystem::file_size(whole) / 2);
    using R = ImportFailure;
    const struct {
        const char* what;
        std::string script;
        R::Reason reason;
        int error;
        const char* described;
    } cases[] = {
        {"whole reply", "/bin/cat '" + whole + "'", R::REASON_NONE, 0, ""},
        {"killed by SIGSEGV", "/bin/cat '" + whole + "'; kill -SEGV $$", R::REASON_READER_STOPPED, SIGSEGV,
         "the reader stopped: SIGSEGV"},
        {"killed by SIGKILL", "kill -KILL $$", R::REASON_READER_STOPPED, SIGKILL, "the reader stopped: SIGKILL"},
        {"killed by SIGKILL half way", "/usr/bin/head -c " + half + " '" + whole + "'; kill -KILL $$",
         R::REASON_READER_STOPPED, SIGKILL, "the reader stopped: SIGKILL"},
        {"killed by SIGKILL after its reply", "/bin/cat '" + whole + "'; kill -KILL $$", R::REASON_READER_STOPPED,
         SIGKILL, "the reader stopped: SIGKILL"},
        {"ended by SIGTERM", "kill -TERM $$", R::REASON_READER_STOPPED, SIGTERM, "the reader stopped: SIGTERM"},
        {"aborted half way", "/usr/bin/head -c " + half + " '" + whole + "'; kill -ABRT $$",
         R::REASON_READER_STOPPED, SIGABRT, "the reader stopped: SIGABRT"},
        {"out of memory", "echo 'the model reader ran out of memory' >&2; exit 11", R::REASON_READER_MEMORY, 0,
         "the reader ran out of memory"},
        {"out of memory half way", "/usr/bin/head -c " + half + " '" + whole + "'; exit 11",
         R::REASON_READER_MEMORY, 0, "the reader ran out of memory"},
        {"read in part", "/bin/cat '" + whole + "'; exit 14", R::REASON_PART_MEMORY, 0,
         "part of the file could not be read for lack of memory"},
        {"read in part without a reply", "exit 14", R::REASON_READER_REPLY, 0,
         "the reader's reply could not be read"},
        {"read in part, damaged", "/bin/cat '" + whole + "'; exit 15", R::REASON_PART_DAMAGED, 0,
         "part of the file could not be read: it asks for more memory than any machine could give, so it is damaged"},
        {"read in part, damaged, without a reply", "exit 15", R::REASON_READER_REPLY, 0,
         "the reader's reply could not be read"},
        {"hangs", "exec /bin/sleep 1000", R::REASON_READER_TIME, 300, "the reader took longer than 0.3 s"},
        {"hangs after its reply", "/bin/cat '" + whole + "'; exec /bin/sleep 1000", R::REASON_READER_TIME, 300,
         "the reader took longer than 0.3 s"},
        {"truncated reply", "/usr/bin/head -c " + half + " '" + whole + "'", R::REASON_READER_REPLY, 0,
         "the reader's reply could not be read"},
        {"no reply", "exit 0", R::REASON_READER_REPLY, 0, "the reader's reply could not be read"},
        {"miscounted reply", "/bin/cat '" + wrong + "'", R::REASON_READER_REPLY, 0,
         "the reader's reply could not be read"},
        {"endless garbage", "exec /bin/cat /dev/urandom", R::REASON_READER_REPLY, 0,
         "the reader's reply could not be read"},
        {"refusal", "/bin/cat '" + refused + "'; exit 10", R::REASON_READ, 0,
         "the file is not a model of its type that can be read"},
        {"unknown status", "/bin/cat '" + whole + "'; exit 42", R::REASON_READER_FAILED, 42,
         "the reader failed (status 42)"},
        {"usage", "exit 12", R::REASON_READER_FAILED, 12, "the reader failed (status 12)"},
    };
    corvane_test::FakePrograms programs;
    const std::string model = writeModel("any.dae", "not read by the fake readers");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programs.add("reader", "/bin/cat > /dev/null\n" + c.script);
        ModelReaderProcess::setProgram(programs.folder() + "/reader");
        ModelReaderProcess::setTimeLimit(c.reason == R::REASON_READER_TIME ? 300 : 600000);
        LogRecorder log;
        std::vector<NamedMesh> out;
        const ImportFailure failure = import(model, out);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(failure.error, c.error);
        // The reply's own fault is logged only when it is the failure.
        bool replyBlamed = false;
        for (const std::string& line : log.lines())
            replyBlamed = replyBlamed || line.rfind("the model reader's reply ", 0) == 0;
        EXPECT_EQ(replyBlamed, c.reason == R::REASON_READER_REPLY);
        if (c.reason == R::REASON_NONE || failure.inPart()) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].name, "part");
        }
        if (c.reason == R::REASON_NONE)
            continue;
        EXPECT_EQ(failure.describe(), c.described);
        const std::string said =
            failure.inPart() ? "model " + model + " imported in part: " : "cannot import model " + model + ": ";
        EXPECT_EQ(log.lines().back(), said + c.described);
    }
}

// The library's warnings and errors on a file it read come in the reply's
// end record: each line is logged, before the import's own line where it
// was read in part, and an import in part carries them for its box.
TEST_F(ModelReaderProcessTest, TheLibrarysWarningsAreLoggedAndCarriedInPart)
{
    const std::string words = "Collada: Unable to find geometry for ID \"gone\". Skipping.\nFBX: ignoring a layer\n";
    const std::string reply = writeReply("said.reply", 1, words);
    using R = ImportFailure;
    const struct {
        int status;
        R::Reason reason;
    } cases[] = {
        {ReaderReply::EXIT_READ, R::REASON_NONE},
        {ReaderReply::EXIT_READ_IN_PART, R::REASON_PART_MEMORY},
        {ReaderReply::EXIT_READ_DAMAGED_PART, R::REASON_PART_DAMAGED},
    };
    corvane_test::FakePrograms programs;
    const std::string model = writeModel("any.fbx", "not read by the fake readers");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        programs.add("reader", "/bin/cat > /dev/null\n/bin/cat '" + reply + "'; exit " + std::to_string(c.status));
        ModelReaderProcess::setProgram(programs.folder() + "/reader");
        LogRecorder log;
        std::vector<NamedMesh> out;
        const ImportFailure failure = import(model, out);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(failure.libraryWords, failure.inPart() ? words : "");
        ASSERT_EQ(out.size(), 1u);
        std::vector<std::string> expected = {"Collada: Unable to find geometry for ID \"gone\". Skipping.",
                                             "FBX: ignoring a layer"};
        if (failure.inPart())
            expected.push_back("model " + model + " imported in part: " + failure.describe());
        EXPECT_EQ(log.lines(), expected);
    }
}

TEST_F(ModelReaderProcessTest, AMissingReaderIsAFailure)
{
    ModelReaderProcess::setProgram(mModels.file("absent"));
    LogRecorder log;
    std::vector<NamedMesh> out;
    const std::string path = writeModel("tri.dae", corvane_test::colladaTriangle());
    const ImportFailure failure = import(path, out);
    EXPECT_EQ(failure.reason, ImportFailure::REASON_READER_FAILED);
    EXPECT_EQ(failure.describe(), "the reader failed (it did not start)");
}

// Whether the import fails or not, whether the reply came whole or not, the
// reader's standard error is logged (before the failure's own line), less
// a first line that is the end of one longer than what is kept.
TEST_F(ModelReaderProcessTest, TheReaderRelaysItsOwnLastWords)
{
    const std::string whole = writeReply("whole.reply");
    const std::string said = "echo 'ai_assert failure in the library' >&2; ";
    const struct {
        const char* what;
        std::string script;
        bool relayed;
    } cases[] = {
        {"aborted without a reply", said + "kill -ABRT $$", true},
        {"aborted after more warnings than are kept",
         "/usr/bin/yes 'a warning' | /usr/bin/head -c 200000 >&2; " + said + "kill -ABRT $$", true},
        {"a whole reply, then an unknown status", said + "/bin/cat '" + whole + "'; exit 13", true},
        {"a whole reply, then a signal", "/bin/cat '" + whole + "'; " + said + "kill -SEGV $$", true},
        {"a whole reply, then out of memory", "/bin/cat '" + whole + "'; " + said + "exit 11", true},
        {"a whole reply and success", said + "/bin/cat '" + whole + "'", true},
        {"a whole reply and success after more warnings than are kept",
         "/usr/bin/yes 'a warning' | /usr/bin/head -c 200000 >&2; " + said + "/bin/cat '" + whole + "'", true},
    };
    corvane_test::FakePrograms programs;
    const std::string model = writeModel("any.3ds", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programs.add("reader", "/bin/cat > /dev/null\n" + c.script);
        ModelReaderProcess::setProgram(programs.folder() + "/reader");
        LogRecorder log;
        std::vector<NamedMesh> out;
        const ImportFailure failure = import(model, out);
        EXPECT_EQ(log.contains("ai_assert failure in the library"), c.relayed);
        const std::vector<std::string>& lines = log.lines();
        ASSERT_GE(lines.size(), 1u);
        const bool failed = failure.reason != ImportFailure::REASON_NONE;
        EXPECT_EQ(lines[lines.size() - (failed ? 2 : 1)], "ai_assert failure in the library");
        // 200000 bytes of warnings leave a cut one ("ng") at the front of
        // what is kept.
        const std::string warning = "a warning";
        for (const std::string& line : lines)
            EXPECT_FALSE(line.size() < warning.size() &&
                         warning.compare(warning.size() - line.size(), line.size(), line) == 0)
                << "[" << line << "]";
    }
}

// The reader's time grows with the file: a large file is never refused for
// time, a small one keeps the limit as it is set.
TEST_F(ModelReaderProcessTest, TheTimeLimitGrowsWithTheFile)
{
    const struct {
        int64_t limit;
        int64_t bytes;
        int64_t expected;
    } cases[] = {
        {120000, 0, 120000},
        {120000, 999, 120000},
        {120000, 1000000, 121000},
        {120000, 125000000, 245000},
        {120000, int64_t(2400) * 1000000, 2520000},
        {300, 5000000, 5300},
        {300, -1, 300},
    };
    for (const auto& c : cases) {
        ModelReaderProcess::setTimeLimit(c.limit);
        EXPECT_EQ(ModelReaderProcess::timeLimitFor(c.bytes), c.expected) << c.limit << " ms, " << c.bytes << " bytes";
    }
}

} // namespace
} // namespace vesk
