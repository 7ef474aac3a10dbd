// The standard surface: colour, metallic and glossiness, normal map, occlusion, emission and a detail texture, in
// opaque, cutout, fade and premultiplied forms. Wrappers name the properties through these macros:
// P_COLOR, P_MAIN_TEX, P_BUMP_MAP, P_EMISSION_COLOR, P_EMISSION_MAP, P_GLOSSINESS, and P_PAINT for a paint colour
// that tints the surface.
#include "lighting.glsl"
#include "surface_vertex.glsl"

#ifdef FRAGMENT
uniform vec4 P_COLOR;
uniform sampler2D P_MAIN_TEX;
uniform vec4 P_MAIN_TEX_ST;
uniform float _Cutoff;
uniform float P_GLOSSINESS;
uniform float _GlossMapScale;
uniform float _Metallic;
uniform sampler2D _MetallicGlossMap;
uniform sampler2D P_BUMP_MAP;
uniform float _BumpScale;
uniform sampler2D _OcclusionMap;
uniform float _OcclusionStrength;
uniform vec4 P_EMISSION_COLOR;
uniform sampler2D P_EMISSION_MAP;
uniform sampler2D _DetailAlbedoMap;
uniform vec4 _DetailAlbedoMap_ST;
uniform sampler2D _DetailMask;
uniform vec4 _CrossSection;
uniform vec4 _SectionColor;
uniform float _UVSec;
#ifdef P_PAINT
uniform vec4 P_PAINT;
#endif

void main() {
#ifdef SECTION
#ifdef SECTION_CUT
    // What lies ahead of the plane, along its normal, is cut away. Without a plane the program has no discard, so
    // that hidden surfaces fail the depth test before they are shaded.
    if (dot(_CrossSection.xyz, vPosition) > _CrossSection.w && dot(_CrossSection.xyz, _CrossSection.xyz) > 0.0)
        discard;
#endif
    if (!gl_FrontFacing && P_COLOR.a > 0.99) {
        // Looking into the cut: the inside shows as a flat face of the section colour. A faded or see-through
        // surface shows its far side instead.
        outColor = vec4(EncodeColor(ToneMap(_SectionColor.rgb)), 1.0);
        return;
    }
#endif
    vec2 uv = vUv0 * P_MAIN_TEX_ST.xy + P_MAIN_TEX_ST.zw;
    // The colour texture may read the second uv set, as a model file can ask.
    vec2 colorUv = _UVSec > 0.5 ? vUvSecond * P_MAIN_TEX_ST.xy + P_MAIN_TEX_ST.zw : uv;
    vec4 texel = texture(P_MAIN_TEX, colorUv);
    vec4 base = vec4(DecodeColor(texel.rgb), texel.a) * P_COLOR * vec4(DecodeColor(vColor.rgb), vColor.a);
#ifdef _ALPHATEST_ON
    if (base.a < _Cutoff) discard;
#endif
#ifdef P_PAINT
    base.rgb *= DecodeColor(P_PAINT.rgb);
#endif
#ifdef _DETAIL_MULX2
    vec3 detail = texture(_DetailAlbedoMap, vUv0 * _DetailAlbedoMap_ST.xy + _DetailAlbedoMap_ST.zw).rgb * 2.0;
    base.rgb *= mix(vec3(1.0), DecodeColor(detail * 0.5) * 4.59479, texture(_DetailMask, uv).a);
#endif

    Surface s;
    s.position = vPosition;
    s.normal = normalize(vNormal);
#ifdef _NORMALMAP
    vec3 bump = texture(P_BUMP_MAP, uv).xyz * 2.0 - 1.0;
    bump.xy *= _BumpScale;
    vec3 t = normalize(vTangent.xyz - s.normal * dot(vTangent.xyz, s.normal));
    vec3 b = cross(s.normal, t) * vTangent.w;
    s.normal = normalize(t * bump.x + b * bump.y + s.normal * max(bump.z, 0.001));
#endif
    if (!gl_FrontFacing) s.normal = -s.normal;
    vec4 metalGloss = texture(_MetallicGlossMap, uv);
#ifdef _METALLIC_ROUGHNESS_MAP
    // Metal in blue and roughness in green, as model files store them.
    s.metallic = _Metallic * metalGloss.b;
    s.roughness = (1.0 - P_GLOSSINESS) * metalGloss.g;
#else
    s.metallic = _Metallic * metalGloss.r;
    s.roughness = 1.0 - P_GLOSSINESS * mix(1.0, metalGloss.a * _GlossMapScale, step(0.5, _GlossMapScale));
#endif
    s.albedo = base.rgb;
    s.occlusion = mix(1.0, texture(_OcclusionMap, uv).r, _OcclusionStrength);
    s.emission = vec3(0.0);
#ifdef _EMISSION
    s.emission = P_EMISSION_COLOR.rgb * DecodeColor(texture(P_EMISSION_MAP, uv).rgb);
#endif
    s.lightmapUv = vUv1;

    float alpha = 1.0;
#if defined(_ALPHABLEND_ON)
    alpha = base.a;
#elif defined(_ALPHAPREMULTIPLY_ON)
    // Glass: the body of the surface fades with alpha while its reflection stays.
    alpha = base.a;
    s.albedo *= alpha;
#endif
    vec3 color = ApplyFog(Shade(s), vPosition);
    outColor = vec4(mix(EncodeColor(ToneMap(color)), uHighlight.rgb, uHighlight.a), alpha);
}
#endif
