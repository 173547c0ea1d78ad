// The pixel stage of every material pass.
//
// The snippets of the material's subroutines stand in front of this text,
// in slot order. A snippet includes the headers of common/ it needs,
// defines its function and names it by a hook macro; this stage calls the
// hooks that are defined, in the fixed order below, on one MatFragment that
// starts at what empty slots leave. A snippet compiled a second time for the
// secondary reflection slot sees SPECULAR_SECONDARY and defines its function
// under another name and the hook MAT_REFLECTION_SECONDARY. The pass's merge
// snippet declares the pass's outputs and writes them in MAT_MERGE.
//
// A class built on another adds its snippet before its base's, so its
// snippet stands after the base's in the text: it may call the base's
// functions and redefine the slot's hook to wrap them. A diffusion snippet
// may hand the direct-light merge its own shadow reading (MAT_SHADOW).
// Subdivision and displacement snippets work only in the tessellation
// stages (VESK_TESSELLATION) and add nothing here.
#include "common/fragment.h"

BEGIN_PARAMS
END_PARAMS
{
    MatFragment f = matFragmentBegin();
#ifdef MAT_SURFACE
    MAT_SURFACE(f);
#endif
#ifdef MAT_MICROSURFACE
    MAT_MICROSURFACE(f);
#endif
#ifdef MAT_ALBEDO
    MAT_ALBEDO(f);
#endif
#ifdef MAT_TRANSPARENCY
    MAT_TRANSPARENCY(f);
#endif
#ifdef MAT_DIFFUSION
    MAT_DIFFUSION(f);
#endif
#ifdef MAT_REFLECTIVITY
    MAT_REFLECTIVITY(f);
#endif
#ifdef MAT_REFLECTION
    MAT_REFLECTION(f);
#endif
#ifdef MAT_REFLECTION_SECONDARY
    MAT_REFLECTION_SECONDARY(f);
#endif
#ifdef MAT_OCCLUSION
    MAT_OCCLUSION(f);
#endif
#ifdef MAT_EMISSIVE
    MAT_EMISSIVE(f);
#endif
#ifdef MAT_MERGE
    MAT_MERGE(f);
#endif
}
