// Mirror local reflections: the reflected view traced through the screen.
#include "../common/raytrace.h"

void matReflectionTraceMirror(inout MatFragment f)
{
    f.reflectionHit = raytraceScene(f.position, reflect(-f.view, f.normal), 0.5);
}
#define MAT_REFLECTION matReflectionTraceMirror
