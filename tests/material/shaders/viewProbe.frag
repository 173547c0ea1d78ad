// A test snippet that makes the view vector count in every pass, so that
// the camera position uniform stays active while no reflection uses it.
#include "../../../data/shader/mat/common/fragment.h"

void matViewProbe(inout MatFragment f)
{
    f.normal = normalize(f.normal + f.view * 1e-6);
}
#define MAT_SURFACE matViewProbe
