// Arbitrary bytes as the model reader's reply: the first byte chooses the
// tangent method asked for (-1 to 3), the rest is read through a stream that
// only reads front to back and does not know its length, as the pipe from
// the reader is. Every mesh of a reply that reads must keep its indices
// inside its vertices, hold positions for its vertices, name a tangent
// method the reply may name, and stay safe for the mesh editor (see
// ModelReaderFuzz.h). No OpenGL is needed.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "ModelReaderFuzz.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/ReaderReply.h"

namespace {

class PipeStream final : public vesk::Stream
{
public:
    PipeStream(const uint8_t* data, int64_t size) : mData(data), mSize(size) {}

    bool valid() const override { return true; }
    int64_t read(void* dst, int64_t n) override
    {
        const int64_t count = std::clamp<int64_t>(n, 0, mSize - mPosition);
        if (count > 0)
            std::memcpy(dst, mData + mPosition, size_t(count));
        mPosition += count;
        return count;
    }
    int64_t write(const void*, int64_t) override { return 0; }
    int64_t length() const override { return INT64_MAX; }
    int64_t getPosition() const override { return mPosition; }
    bool setPosition(int64_t position) override { return position == mPosition; }

private:
    const uint8_t* mData;
    int64_t mSize;
    int64_t mPosition = 0;
};

bool asReplied(vesk::NamedMesh& named, int method)
{
    return (named.mesh->mVertexCount == 0 || named.mesh->hasAttrib(vesk::Mesh::ATTRIB_POSITION, 1)) &&
           (named.tangentMethod == method || named.tangentMethod == vesk::TangentGenerator::TANGENT_METHOD_FROM_FILE);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int method = corvane_fuzz::tangentMethodOf(data[0]);
    PipeStream reply(data + 1, int64_t(size - 1));
    std::vector<vesk::NamedMesh> meshes;
    std::string error;
    if (vesk::ReaderReply::read(reply, method, meshes, error))
        corvane_fuzz::checkMeshes(meshes, asReplied, method);
    return 0;
}
