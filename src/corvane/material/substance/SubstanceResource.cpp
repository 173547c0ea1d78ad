/*
 * Opens a Substance archive file and turns its graphs' renders into textures for the nine material
 * channels. create reads the whole file, pulls the description out of it, parses the graphs, then
 * builds the resource, collects its editable inputs and optionally renders. compute pushes every
 * graph to the shared renderer and grabs each output's result. It maps each result through the
 * output's usage to a channel and fills that channel's texture. Live resources count the renderer:
 * the constructor makes it for the first and the destructor drops it with the last.
 */
#include "corvane/material/substance/SubstanceResource.h"

#include <cstring>

#include "corvane/material/substance/SubstanceArchiveReader.h"
#include "corvane/material/substance/SubstanceDescriptionReader.h"
#include "corvane/material/substance/SubstanceRenderBackend.h"
#include "corvane/material/substance/SubstanceResultImage.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// sRGB sets the texture's colour space; grey asks for a one-channel image when the result holds
// one value per pixel.
struct Channel
{
    bool sRGB;
    bool grey;
};

// Indexed like sChannelNames: for example, entry 0, Albedo Map, is sRGB colour, and entry 6,
// Metalness Map, is linear grey.
const Channel sChannels[SubstanceResource::sChannelCount] = {
    {true, false},  {true, true},  {false, false}, {false, true}, {false, true},
    {true, false},  {false, true}, {false, true},  {true, false},
};

enum ChannelIndex { CHANNEL_ALBEDO = 0, CHANNEL_METALNESS = 6 };

// Each usage appears once, so findChannel's first match is the only one; two usages share channel
// 7, and an unlisted usage maps to no channel.
struct UsageChannel
{
    int usage;
    int channel;
};

// Usage 0 is the albedo's unless the output names itself metallic.
const UsageChannel sUsageChannels[] = {
    {0, CHANNEL_ALBEDO}, {2, 8}, {4, 1}, {6, 2}, {8, 3}, {9, 4}, {10, 5}, {13, 7}, {14, 7},
};

// Compared exactly, so case matters beyond the two spellings listed.
const char* const sMetallicNames[] = {"metallic", "metalness", "Metallic"};

bool namesMetallic(const std::string& name)
{
    for (const char* metallic : sMetallicNames)
        if (name == metallic)
            return true;
    return false;
}

// Textures made from renders: one-level images get their mipmaps, and
// material texts do not write them.
constexpr uint32_t sChannelFlags = TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_GENERATED;

const char sInvalidPackage[] = "cannot load substance archive %s, invalid package";

// The renderer shared by every archive and the number of live archives holding it, kept by the
// constructor and destructor.
std::unique_ptr<SubstanceRenderBackend> sRenderer;
int sRenderRefs = 0;

// Rejects a negative length or one above the archive reader's cap before allocating, and fails on
// a short read.
bool readWhole(const char* path, std::vector<uint8_t>& bytes)
{
    FileStream stream(path);
    const int64_t length = stream.length();
    if (length < 0 || uint64_t(length) > SubstanceArchiveReader::sMaxFileBytes)
        return false;
    bytes.resize(size_t(length));
    return stream.read(bytes.data(), length) == length;
}

} // namespace

const char* const SubstanceResource::sChannelNames[sChannelCount] = {
    "Albedo Map",    "Occlusion Map", "Normal Map", "Height Map",  "Displacement Map",
    "Specular Map",  "Metalness Map", "Gloss Map",  "Emissive Map",
};

// The first live archive creates the renderer with default options (a 512 MiB budget and 32
// cores); later ones share it.
SubstanceResource::SubstanceResource(const char* path) : mPath(path)
{
    if (sRenderRefs++ == 0)
        sRenderer = SubstanceRenderBackend::create(SubstanceRenderBackend::Options());
}

// The last archive to go destroys the renderer; a later create makes a new one.
SubstanceResource::~SubstanceResource()
{
    if (--sRenderRefs == 0)
        sRenderer.reset();
}

SmartReference<SubstanceResource> SubstanceResource::create(const char* path, bool compute)
{
    // Used only in log messages, so a null path still logs.
    const char* shown = path ? path : "";
    // Opening first lets a missing file log a different error from a broken archive.
    if (!FileStream(path).valid()) {
        Log::error("cannot open substance archive %s", shown);
        return nullptr;
    }
    if (compute)
        Log::info("opening substance archive %s", shown);
    std::vector<SubstanceGraphDesc> graphs;
    {
        // The file's bytes go as soon as the description is out of them.
        std::vector<uint8_t> bytes;
        std::string description;
        if (!readWhole(path, bytes) ||
            !SubstanceArchiveReader::readDescription(bytes.data(), bytes.size(), description) ||
            !SubstanceDescriptionReader::read(description.data(), description.size(), graphs)) {
            Log::error(sInvalidPackage, shown);
            return nullptr;
        }
    }
    // Built only after the description parsed, so a failed create never touches the renderer
    // count.
    const SmartReference<SubstanceResource> archive(new SubstanceResource(path));
    for (const SubstanceGraphDesc& graph : graphs)
        archive->mGraphs.push_back(std::make_unique<SubstanceGraph>(graph));
    // Must follow the graphs' creation: mInputs points at their input instances.
    archive->findParams();
    if (compute)
        archive->compute();
    return archive;
}

void SubstanceResource::findParams()
{
    // mInputs restarts at each graph. The output size goes to the front only when typed as two
    // integers. Empty identifiers and other "$" inputs are dropped. For example, $outputsize
    // (int2), $time, roughness and $randomseed give $outputsize, roughness, $randomseed.
    for (const std::unique_ptr<SubstanceGraph>& graph : mGraphs) {
        mInputs.clear();
        for (const std::unique_ptr<SubstanceInput>& input : graph->inputs) {
            const SubstanceInputDesc& desc = input->getDesc();
            if (desc.identifier == SubstanceInputDesc::sOutputSize && desc.type == SubstanceInputDesc::sTypeInteger2)
                mInputs.insert(mInputs.begin(), input.get());
            else if (!desc.identifier.empty() &&
                     (desc.identifier[0] != '$' || desc.identifier == SubstanceInputDesc::sRandomSeed))
                mInputs.push_back(input.get());
        }
    }
}

void SubstanceResource::compute()
{
    // The cursor is popped only if it was pushed.
    const bool busy = WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_BUSY);
    sRenderer->push(mGraphs);
    // Grabbing goes on after a failed run; with the engine-less backend every grab gives null and
    // no channel changes.
    if (!sRenderer->run() && !mToldNoEngine) {
        Log::info("substance engine not available, %s not rendered", mPath.c_str());
        mToldNoEngine = true;
    }
    for (const std::unique_ptr<SubstanceGraph>& graph : mGraphs) {
        for (size_t output = 0; output < graph->desc.outputs.size(); ++output) {
            const std::unique_ptr<SubstanceRenderResult> result = sRenderer->grab(*graph, output);
            // An output without a result or a channel leaves that channel's texture as it was.
            const int channel = result ? findChannel(graph->desc.outputs[output]) : -1;
            if (channel >= 0)
                fillChannel(channel, *result);
        }
    }
    if (busy)
        WindowSystem::popMouseCursor();
}

void SubstanceResource::fillChannel(int channel, const SubstanceRenderResult& result)
{
    const SmartReference<Image> image = SubstanceResultImage::make(result, sChannels[channel].grey);
    // A result the image maker cannot take leaves the channel untouched.
    if (!image)
        return;
    SmartReference<TextureResource>& texture = mChannels[channel];
    // Reloading the existing texture with its own description keeps its settings, and every
    // reference to it sees the new picture.
    if (texture) {
        const cpr::TextureDesc desc = texture->getTexture().getDesc();
        texture->load(desc, image, sChannelFlags);
        return;
    }
    cpr::TextureDesc desc;
    desc.sRGB = sChannels[channel].sRGB;
    texture = TextureResource::create(desc, image, sChannelFlags);
}

// For example, usage 0 named "metallic" in identifier or label gives 6, usage 0 otherwise 0, usage
// 13 or 14 gives 7, and usage 5 gives -1.
int SubstanceResource::findChannel(const SubstanceOutputDesc& output)
{
    for (const UsageChannel& entry : sUsageChannels) {
        if (entry.usage != output.usage)
            continue;
        const bool metallic = entry.channel == CHANNEL_ALBEDO &&
                              (namesMetallic(output.identifier) || namesMetallic(output.label));
        return metallic ? CHANNEL_METALNESS : entry.channel;
    }
    return -1;
}

// Looks only at usages and names, so it can be true for a channel whose render later gives no
// result.
bool SubstanceResource::willComputeChannel(int channel) const
{
    if (channel < 0 || channel >= sChannelCount)
        return false;
    for (const std::unique_ptr<SubstanceGraph>& graph : mGraphs)
        for (const SubstanceOutputDesc& output : graph->desc.outputs)
            if (findChannel(output) == channel)
                return true;
    return false;
}

SmartReference<TextureResource> SubstanceResource::getTexture(const char* name) const
{
    // A null name skips the loop and gives null, as an unknown name does.
    for (int channel = 0; name && channel < sChannelCount; ++channel)
        if (std::strcmp(name, sChannelNames[channel]) == 0)
            return mChannels[channel];
    return nullptr;
}

} // namespace vesk
