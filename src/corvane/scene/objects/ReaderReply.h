#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/Stream.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

// The model reader program's reply, written by the reader
// (ReaderReplyWriter) and read by the program: one record per mesh the
// import library gave, then an end record. A record is a 16-byte header
// (ReaderReplyRecord: its kind, a block label, and the count of bytes that
// follow) and then that many bytes of blocks: a mesh record holds a "Node"
// block (the object's name, transform and tangent method) and the mesh in
// the mesh blocks of a scene file (MeshBlocks); the end
// record an "End" block with the count of mesh records and the library's
// error text. The reply is read front to back as it comes and parsed as it
// comes, the mesh's lists filled in place as their bytes arrive: nothing is
// held twice, a count or size in it costs no more than the bytes that came
// for it, and the reply as a whole is held to MeshLimits.
class ReaderReply
{
public:
    // The reader's exit statuses; any other status, or a signal, is a reader
    // that failed.
    enum Exit {
        EXIT_READ = 0,
        EXIT_REFUSED = 10,
        EXIT_OUT_OF_MEMORY = 11,
        EXIT_USAGE = 12,
        EXIT_NOT_SENT = 13,
        // The reply holds what was read, and part of the file was left out
        // for memory that ran out.
        EXIT_READ_IN_PART = 14,
        // The reply holds what was read, and part of the file was left out
        // for a request beyond any machine's memory: the file is damaged.
        EXIT_READ_DAMAGED_PART = 15,
    };

    // The meshes up to the end record, and the library's text: why it
    // refused the file, or its warnings and errors on one it read. False,
    // with a log line (in refusal instead, when given: the caller may know
    // better than the reply why it ended), for a reply that is cut short, holds a record that is
    // not whole or not of a known kind, a block other than the one the
    // reader writes in its place (refused there, the rest unread), bytes in
    // a record after its blocks, a count or size beyond what came or
    // what is allowed, a node without its fields, a mesh that
    // ModelLoader::readMesh refuses, a tangent method
    // other than the file's (-1) or the one asked for, an end record whose
    // count differs from the meshes sent, or bytes after the end record. A
    // node's transform that is not finite becomes the identity
    // (NamedMesh::settleTransform).
    static bool read(Stream& in, int tangentMethod, std::vector<NamedMesh>& out, std::string& error,
                     std::string* refusal = nullptr);
};

} // namespace vesk
