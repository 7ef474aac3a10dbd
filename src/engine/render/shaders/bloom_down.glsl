//! shader Hidden/BloomDown
//! property _MainTex texture white
//! property _TexelSize vector 0 0 0 0
//! property _SrcBlend float 1
//! property _DstBlend float 0
// Halves the picture: each level of the bloom is wider and softer than the one before.
#include "effects.glsl"
#ifdef FRAGMENT
void main() {
    outColor = vec4(Encode(Box(vUv)), 1.0);
}
#endif
