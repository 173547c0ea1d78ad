#pragma once

#include <cstdint>

#include "cpr/src/CreateFailure.h"

namespace vesk {

// The mesh buffers that the device refused while one scene file, undo state
// or copy was read: counted, so that the read logs them in one line however
// many mesh objects it holds. Once one was refused for memory no buffer is
// asked for again: the next would be refused too, and a driver short of
// memory may fail without a report.
class RefusedBuffers
{
public:
    // What the read does once memory ran out.
    enum Rule : uint8_t {
        // A file being opened fails there; nothing of it is kept.
        RULE_FAIL,
        // An undo state, a scene read back or a copy reads on: the later mesh
        // objects keep their meshes without buffers, so that the scene is
        // still written whole.
        RULE_KEEP_MESHES,
    };

    explicit RefusedBuffers(Rule rule = RULE_KEEP_MESHES) : mRule(rule) {}

    // Whether a mesh object being read may ask the device for its buffer.
    bool mayAsk() const { return !mOutOfMemory; }
    // How a mesh object's buffer came out; a buffer not asked for counts as
    // refused for memory.
    void note(cpr::CreateFailure failure);
    // Whether the read ends here, as memory that ran out.
    bool stopsTheRead() const { return mOutOfMemory && mRule == RULE_FAIL; }
    // The read's one line, when a buffer was refused, naming the file when
    // there is one.
    void log(const char* path) const;

private:
    Rule mRule;
    uint32_t mCount = 0;
    bool mOutOfMemory = false;
};

} // namespace vesk
