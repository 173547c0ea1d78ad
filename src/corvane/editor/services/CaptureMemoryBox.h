#pragma once

namespace vesk {

class DocumentSceneObject;

// Tells the user that a capture of the document's size and sampling was
// not made for lack of memory, and what to try: one box after the capture
// (or the turntable) stopped. Refused in silence, a capture looks like one
// that was written.
class CaptureMemoryBox
{
public:
    static void show(const DocumentSceneObject& document);
};

} // namespace vesk
