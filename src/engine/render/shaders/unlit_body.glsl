// A surface of its own colour that no light changes: labels, markers, screens, the 2D plan.
#include "common.glsl"
#include "surface_vertex.glsl"

#ifdef FRAGMENT
uniform vec4 P_COLOR;
uniform sampler2D P_MAIN_TEX;
uniform vec4 P_MAIN_TEX_ST;
uniform float _Cutoff;

void main() {
    vec4 texel = texture(P_MAIN_TEX, vUv0 * P_MAIN_TEX_ST.xy + P_MAIN_TEX_ST.zw);
    vec4 color = vec4(DecodeColor(texel.rgb), texel.a) * P_COLOR * vec4(DecodeColor(vColor.rgb), vColor.a);
#ifdef _ALPHATEST_ON
    if (color.a < _Cutoff) discard;
#endif
    vec3 seen = EncodeColor(ApplyFog(color.rgb, vPosition));
    seen = mix(seen, uHighlight.rgb, uHighlight.a);
#if defined(_ALPHABLEND_ON)
    outColor = vec4(seen, color.a);
#elif defined(_ALPHAPREMULTIPLY_ON)
    outColor = vec4(seen * color.a, color.a);
#else
    outColor = vec4(seen, 1.0);
#endif
}
#endif
