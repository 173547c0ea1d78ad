#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvane/material/substance/SubstanceGraph.h"
#include "corvane/material/substance/SubstanceOutputDesc.h"
#include "corvane/material/substance/SubstanceRenderResult.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// An opened Substance archive: its graphs with their inputs, the inputs a
// user may edit, and the textures its renders give the nine material
// channels. Every archive renders through one shared renderer, made with
// the first live archive and destroyed with the last. Never cached: each
// create opens the file anew.
class SubstanceResource : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("SUBR");
    static constexpr int sChannelCount = 9;
    // Also the names of the texture fields the channels fill.
    static const char* const sChannelNames[sChannelCount];

    // Null, logged, when the file cannot be read or holds no valid archive;
    // renders at once when compute is set.
    static SmartReference<SubstanceResource> create(const char* path, bool compute);
    ~SubstanceResource() override;
    SubstanceResource(const SubstanceResource&) = delete;
    SubstanceResource& operator=(const SubstanceResource&) = delete;

    uint32_t getType() const override { return sType; }

    // Renders every graph with its inputs' current values and refreshes the
    // channel textures: new ones for channels without one, the same
    // texture objects refilled for the others.
    void compute();
    // Whether an output of the archive maps to the channel (no render needed).
    bool willComputeChannel(int channel) const;
    // The texture of the channel named exactly so; null before an output
    // filled it.
    SmartReference<TextureResource> getTexture(const char* name) const;
    // The editable inputs in display order.
    const std::vector<SubstanceInput*>& getInputs() const { return mInputs; }
    const std::string& getPath() const { return mPath; }

    // The channel of an output; -1 for none.
    static int findChannel(const SubstanceOutputDesc& output);

private:
    explicit SubstanceResource(const char* path);

    // The inputs of the last graph: the output size first, then the random
    // seed and the others in graph order; other "$" inputs are the
    // renderer's own.
    void findParams();
    void fillChannel(int channel, const SubstanceRenderResult& result);

    std::string mPath;
    SmartReference<TextureResource> mChannels[sChannelCount];
    std::vector<SubstanceInput*> mInputs;
    std::vector<std::unique_ptr<SubstanceGraph>> mGraphs;
    // The missing engine is told once per archive, not at every render.
    bool mToldNoEngine = false;
};

} // namespace vesk
