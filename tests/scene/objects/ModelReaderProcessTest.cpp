#include <gtest/gtest.h>

#include "corvane/scene/objects/ModelReaderProcess.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/import/FBXReader.h"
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

class ModelReaderProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { mEnvironment.set("TMPDIR", mTemporary.path()); }
    void TearDown() override
    {
        ModelReaderProcess::setProgram("");
        ModelReaderProcess::setTimeLimit(ModelReaderProcess::sDefaultTimeLimitMilliseconds);
        EXPECT_TRUE(mTemporary.entries().empty()) << "nothing is left in the temporary folder";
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
        EXPECT_EQ(read, failure.reason == ImportFailure::REASON_NONE);
        EXPECT_EQ(stream.getPosition(), 0) << "the stream is left where it was";
        if (!read) {
            EXPECT_TRUE(out.empty());
        }
        return failure;
    }

    TempFolder mModels;
    TempFolder mTemporary;
    corvane_test::ScopedEnvironment mEnvironment;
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

// Readers of our own making: each sends a reply kept in a file, whole or
// in part, and ends as it is told.
TEST_F(ModelReaderProcessTest, EveryWayAReaderCanFailIsAFailureWithItsReason)
{
    NamedMesh named;
    named.name = "part";
    named.mesh = corvane_test::makeMesh(3, {0, 1, 2}, {{Mesh::ATTRIB_POSITION, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}});
    MemoryWriteStream reply(256, 256);
    ASSERT_TRUE(ReaderReplyWriter::writeMesh(reply, named));
    ASSERT_TRUE(ReaderReplyWriter::writeEnd(reply, 1, ""));
    MemoryWriteStream miscounted(256, 256);
    ASSERT_TRUE(ReaderReplyWriter::writeMesh(miscounted, named));
    ASSERT_TRUE(ReaderReplyWriter::writeEnd(miscounted, 2, ""));
    MemoryWriteStream refusal(256, 256);
    ASSERT_TRUE(ReaderReplyWriter::writeEnd(refusal, 0, "cannot import fbx scene (the library's words)"));
    const auto text = [](const MemoryWriteStream& s) {
        return std::string(reinterpret_cast<const char*>(s.getData()), size_t(s.length()));
    };
    const std::string whole = writeModel("whole.reply", text(reply));
    const std::string wrong = writeModel("miscounted.reply", text(miscounted));
    const std::string refused = writeModel("refused.reply", text(refusal));
    const std::string half = std::to_string(reply.length() / 2);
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
        {"aborted half way", "/usr/bin/head -c " + half + " '" + whole + "'; kill -ABRT $$",
         R::REASON_READER_STOPPED, SIGABRT, "the reader stopped: SIGABRT"},
        {"out of memory", "echo 'the model reader ran out of memory' >&2; exit 11", R::REASON_READER_MEMORY, 0,
         "the reader ran out of memory"},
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
        if (c.reason == R::REASON_NONE) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].name, "part");
            continue;
        }
        EXPECT_EQ(failure.describe(), c.described);
        EXPECT_EQ(log.lines().back(), "cannot import model " + model + ": " + c.described);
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

TEST_F(ModelReaderProcessTest, TheReaderRelaysItsOwnLastWords)
{
    corvane_test::FakePrograms programs;
    programs.add("reader", "echo 'ai_assert failure in the library' >&2; kill -ABRT $$");
    ModelReaderProcess::setProgram(programs.folder() + "/reader");
    LogRecorder log;
    std::vector<NamedMesh> out;
    import(writeModel("any.3ds", "x"), out);
    EXPECT_TRUE(log.contains("ai_assert failure in the library"));
}

} // namespace
} // namespace vesk
