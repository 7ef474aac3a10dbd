//! shader Outline
//! queue 2000
//! property _OutlineColor color 1 0.6 0 1
//! property _OutlineWidth float 0.02
//! property _SrcBlend float 1
//! property _DstBlend float 0
//! property _ZWrite float 1
//! property _Cull float 1
// A shell pushed out along the normals by _OutlineWidth metres, of which only the back faces are drawn: around the
// object it shows as a rim of one colour.
#define OUTLINE_PASS 1
#include "common.glsl"
#include "surface_vertex.glsl"

#ifdef FRAGMENT
uniform vec4 _OutlineColor;

void main() {
    outColor = vec4(EncodeColor(_OutlineColor.rgb), 1.0);
}
#endif
