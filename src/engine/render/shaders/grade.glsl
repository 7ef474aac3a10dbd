//! shader Hidden/Grade
//! property _MainTex texture white
//! property _TexelSize vector 0 0 0 0
//! property _BloomTex texture black
//! property _BloomIntensity float 0
//! property _Exposure float 0
//! property _Contrast float 1
//! property _Saturation float 1
//! property _Temperature float 0
//! property _Filter color 1 1 1 1
// The picture with its bloom added, then graded: exposure in stops, white balance, a colour filter, saturation
// and contrast about middle grey.
#include "effects.glsl"
#ifdef FRAGMENT
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
uniform float _Exposure;
uniform float _Contrast;
uniform float _Saturation;
uniform float _Temperature;
uniform vec4 _Filter;
void main() {
    vec4 source = texture(_MainTex, vUv);
    vec3 color = Decode(source.rgb) + Decode(texture(_BloomTex, vUv).rgb) * _BloomIntensity;
    color *= exp2(_Exposure);
    color *= vec3(1.0 + _Temperature * 0.1, 1.0, 1.0 - _Temperature * 0.1);
    color *= _Filter.rgb;
    float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
    color = mix(vec3(luminance), color, _Saturation);
    color = 0.18 * pow(max(color / 0.18, vec3(0.0)), vec3(_Contrast));
    outColor = vec4(Encode(color), source.a);
}
#endif
