#pragma once

namespace vesk {

class DocumentSceneObject;

// Tells the user, before a capture or a turntable starts, that the capture
// size the document asks for cannot be made: one box with the size and the
// rule. Refused in silence, a capture looks like one that was written.
class CaptureSizeBox
{
public:
    // True when the document's capture size can be captured; otherwise the
    // refusal is logged, the box shown, and false.
    static bool allows(const DocumentSceneObject& document);
};

} // namespace vesk
