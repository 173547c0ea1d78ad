#pragma once

namespace vesk {

struct ViewRenderDesc;

// The frame of one view of a document, in the order every caller needs:
// the scene, depth of field, the guides, presentation into the target, then
// the gizmo and the logo over it. The viewport calls it once per eye, a
// capture once per sample. Main thread.
class ViewRender
{
public:
    // Afterwards the presentation target is the current frame buffer and
    // the view rectangle is as presentation left it.
    static void render(const ViewRenderDesc& desc);
};

} // namespace vesk
