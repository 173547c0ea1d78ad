// Arbitrary bytes read as an FBX, COLLADA, DXF or 3D Studio file through
// FBXReader, with the stream translator and file system that the program
// gives the import library (see ModelReaderFuzz.h), then sent through the
// model reader's reply as the reader program sends it and read back as the
// program reads it. The first byte chooses the tangent method (its value
// modulo 5) and the format (its value divided by 5, modulo 4, in the order
// of sPaths); every mesh has whole triangles and a tangent frame. The reply
// read whole gives back every mesh; the same reply cut short (where the
// input's length says) is refused.
#include "ModelReaderFuzz.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/import/FBXReader.h"
#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"

namespace {

// The library picks its importer by the name's extension.
const char* const sPaths[] = {"fuzz.fbx", "fuzz.dae", "fuzz.dxf", "fuzz.3ds"};

const char* sPath = sPaths[0];
size_t sSize = 0;

bool readReply(const vesk::MemoryWriteStream& reply, int64_t length, int tangentMethod,
               std::vector<vesk::NamedMesh>& out)
{
    vesk::MemoryReadStream in(reply.getData(), length);
    std::string error;
    return vesk::ReaderReply::read(in, tangentMethod, out, error);
}

bool readModel(vesk::Stream& stream, int tangentMethod, std::vector<vesk::NamedMesh>& out)
{
    std::vector<vesk::NamedMesh> meshes;
    const bool read = vesk::FBXReader::read(stream, sPath, tangentMethod, meshes);
    vesk::MemoryWriteStream reply(1 << 16, 1 << 20);
    for (const vesk::NamedMesh& mesh : meshes)
        if (!vesk::ReaderReplyWriter::writeMesh(reply, mesh))
            std::abort();
    if (!vesk::ReaderReplyWriter::writeEnd(reply, uint32_t(meshes.size()), read ? "" : "refused"))
        std::abort();
    std::vector<vesk::NamedMesh> cut;
    if (!readReply(reply, reply.length(), tangentMethod, out) || out.size() != meshes.size() ||
        readReply(reply, int64_t(sSize % uint64_t(reply.length())), tangentMethod, cut))
        std::abort();
    return read;
}

} // namespace

// The library leaks what it built when it gives up on some broken files
// (its FBX parser among them): leaks whose stack passes through it are its
// own, so LeakSanitizer passes them over here and keeps watching ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sPath = sPaths[(data[0] / 5) % 4];
    sSize = size;
    return corvane_fuzz::fuzzModelReader(readModel, corvane_fuzz::wholeWithFrame, data, size);
}
