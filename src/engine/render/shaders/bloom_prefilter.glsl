//! shader Hidden/BloomPrefilter
//! property _MainTex texture white
//! property _TexelSize vector 0 0 0 0
//! property _Threshold float 0.8
// What is brighter than the threshold, with a soft knee, at half size.
#include "effects.glsl"
#ifdef FRAGMENT
uniform float _Threshold;
void main() {
    vec3 color = Box(vUv);
    float brightness = max(color.r, max(color.g, color.b));
    float knee = _Threshold * 0.5;
    float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float kept = max(soft, brightness - _Threshold) / max(brightness, 1e-4);
    outColor = vec4(Encode(color * kept), 1.0);
}
#endif
