//! shader Panorama/Face
//! queue 3000
//! property _Color color 1 1 1 1
//! property _MainTex texture white
//! property _SrcBlend float 5
//! property _DstBlend float 10
//! property _ZWrite float 0
//! property _Cull float 2
// One face of a 360° view: its picture as it was taken, with no light or fog, tinted by the colour whose alpha
// fades the view in over the one before.
#include "common.glsl"
#include "surface_vertex.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;

void main() {
    vec4 texel = texture(_MainTex, vUv0);
    vec4 color = vec4(DecodeColor(texel.rgb), 1.0) * _Color;
    outColor = vec4(EncodeColor(color.rgb), color.a);
}
#endif
