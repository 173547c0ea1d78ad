// The light's screen-space shadow mask of a direct-light pass (white
// without shadow). A diffusion snippet may read it blurred and hand the
// merge its own reading (MAT_SHADOW).
#ifndef MAT_SHADOW_H
#define MAT_SHADOW_H

USE_TEXTURE2D(tShadow);

#endif
