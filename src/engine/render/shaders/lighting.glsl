// Physically based shading of a surface by the frame's lights, its ambient light and its reflection.
#include "common.glsl"

uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uSpotShadowMap;
uniform highp sampler2DShadow uPointShadowMap;
uniform highp samplerCube uReflection;
uniform sampler2D uLightmap;
uniform sampler2D uLightmapDirection;
uniform sampler2D uShadowMask;
uniform vec3 uProbe[9];
uniform bool uLightmapOn;
uniform bool uLightmapDirectionOn;
uniform bool uShadowMaskOn;
uniform bool uReceiveShadows;
uniform bool uReflectionOn;
// The frame's lights that reach this draw: their count in bits 24 and up, and their indices three bits each below,
// the first lowest. The renderer leaves out those whose range ends short of the draw, and baked lights where a
// lightmap holds their light, so that a surface pays for no light it cannot receive.
uniform int uDrawLights;

const float PI = 3.14159265;

struct Surface {
    vec3 position;
    vec3 normal;
    vec3 albedo;     // linear
    float metallic;
    float roughness; // perceptual, 0 to 1
    float occlusion;
    vec3 emission;   // linear
    vec2 lightmapUv;
};

// Irradiance divided by pi from third-order spherical harmonics.
vec3 ProbeLight(vec3 n) {
    const float c1 = 0.429043, c2 = 0.511664, c3 = 0.743125, c4 = 0.886227, c5 = 0.247708;
    vec3 L00 = uProbe[0], L1m1 = uProbe[1], L10 = uProbe[2], L11 = uProbe[3];
    vec3 L2m2 = uProbe[4], L2m1 = uProbe[5], L20 = uProbe[6], L21 = uProbe[7], L22 = uProbe[8];
    vec3 e = c1 * L22 * (n.x * n.x - n.y * n.y) + c3 * L20 * n.z * n.z + c4 * L00 - c5 * L20 +
             2.0 * c1 * (L2m2 * n.x * n.y + L21 * n.x * n.z + L2m1 * n.y * n.z) +
             2.0 * c2 * (L11 * n.x + L1m1 * n.y + L10 * n.z);
    return max(e / PI, vec3(0.0));
}

const vec2 kPoisson[12] = vec2[](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
                                 vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480),
                                 vec2(0.519, 0.767), vec2(0.185, -0.893), vec2(0.507, 0.064),
                                 vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

// How much light reaches a point past what a map's light sees first: 1 lit, 0 in shadow.
float MapShadow(highp sampler2DShadow map, mat4 matrix, vec4 params, vec3 position, vec3 normal) {
    float kind = params.w;
    if (kind < 0.5 || !uReceiveShadows) return 1.0;
    vec4 shadow = matrix * vec4(position + normal * params.y, 1.0);
    if (shadow.w <= 0.0) return 1.0;
    vec3 at = shadow.xyz / shadow.w;
    if (at.x <= 0.0 || at.x >= 1.0 || at.y <= 0.0 || at.y >= 1.0 || at.z >= 1.0) return 1.0;
    float lit;
#ifdef SOFT_SHADOWS
    if (kind > 1.5) {
        // Twelve filtered taps over a few texels give a soft edge without banding.
        float radius = params.z;
        lit = 0.0;
        for (int i = 0; i < 12; ++i) lit += texture(map, vec3(at.xy + kPoisson[i] * radius, at.z));
        lit /= 12.0;
    } else
#endif
    lit = texture(map, at);
    // Fade out towards the edge of the map rather than end at a line.
    vec2 edge = min(at.xy, 1.0 - at.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, lit, params.x * fade);
}

// The same for the point light, whose map holds the six faces of a cube around it in tiles.
float PointShadow(vec3 position, vec3 normal) {
    float kind = uPointShadowParams.w;
    if (kind < 0.5 || !uReceiveShadows) return 1.0;
    vec3 p = position + normal * uPointShadowParams.y;
    vec3 d = p - uPointShadowLight.xyz;
    vec3 a = abs(d);
    int face = a.x >= a.y && a.x >= a.z ? (d.x > 0.0 ? 0 : 1) : (a.y >= a.z ? (d.y > 0.0 ? 2 : 3) : (d.z > 0.0 ? 4 : 5));
    vec4 shadow = uPointShadowMatrix[face] * vec4(p, 1.0);
    if (shadow.w <= 0.0) return 1.0;
    vec3 at = shadow.xyz / shadow.w;
    if (at.z >= 1.0) return 1.0;
    float lit;
#ifdef SOFT_SHADOWS
    if (kind > 1.5) {
        // The taps stay within the face's tile.
        vec2 low = vec2(float(face % 3) / 3.0, float(face / 3) / 2.0) + uPointShadowParams.z;
        vec2 high = low + vec2(1.0 / 3.0, 0.5) - 2.0 * uPointShadowParams.z;
        lit = 0.0;
        for (int i = 0; i < 12; ++i)
            lit += texture(uPointShadowMap, vec3(clamp(at.xy + kPoisson[i] * uPointShadowParams.z, low, high), at.z));
        lit /= 12.0;
    } else
#endif
    lit = texture(uPointShadowMap, at);
    return mix(1.0, lit, uPointShadowParams.x);
}

// The baked light that falls on a surface of normal n. A direction map gives it a side: a surface that turns towards
// where the light comes from takes more of it than the normal it was baked for, one that turns away less; light from
// all round falls alike whatever the side.
vec3 BakedLight(vec2 uv, vec3 n) {
    vec3 light = DecodeColor(texture(uLightmap, uv).rgb);
#ifdef LIGHTMAP_DIRECTION
    if (uLightmapDirectionOn) {
        vec4 towards = texture(uLightmapDirection, uv);
        float facing = dot(n, towards.xyz * 2.0 - 1.0) * 0.5 + 0.5;
        light *= facing / max(towards.a, 1e-4);
    }
#endif
    return light;
}

float DistributionGgx(float nh, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float VisibilitySmith(float nv, float nl, float a) {
    float k = a * 0.5;
    return 0.25 / ((nv * (1.0 - k) + k) * (nl * (1.0 - k) + k));
}

vec3 Reflection(vec3 direction, float roughness) {
#ifdef REFLECTION_CUBES
    if (uReflectionOn) {
        float levels = log2(float(textureSize(uReflection, 0).x));
        return DecodeColor(textureLod(uReflection, direction, roughness * levels).rgb);
    }
#endif
    return SkyColor(direction, roughness * roughness);
}

vec3 Shade(Surface s) {
    vec3 n = normalize(s.normal);
    // Towards the eye; for an orthographic camera the same everywhere, the eye's backward axis.
    vec3 v = uCameraPosition.w > 0.5 ? normalize(vec3(uWorldToView[0][2], uWorldToView[1][2], uWorldToView[2][2]))
                                     : normalize(uCameraPosition.xyz - s.position);
    float nv = max(dot(n, v), 1e-4);
    float roughness = clamp(s.roughness, 0.03, 1.0);
    float a = roughness * roughness;
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 diffuseColor = s.albedo * (1.0 - s.metallic);

    vec3 color = vec3(0.0);
    int count = uDrawLights >> 24;
    for (int k = 0; k < 8; ++k) {
        if (k >= count) break;
        int i = (uDrawLights >> (3 * k)) & 7;
        vec4 position = uLightPosition[i];
        vec3 l;
        float attenuation = 1.0;
        if (position.w < 0.5) {
            l = -uLightDirection[i].xyz;
        } else {
            vec3 toLight = position.xyz - s.position;
            float d2 = max(dot(toLight, toLight), 1e-4);
            l = toLight * inversesqrt(d2);
            float range = uLightColor[i].w;
            float falloff = clamp(1.0 - d2 * d2 / (range * range * range * range), 0.0, 1.0);
            attenuation = falloff * falloff / (1.0 + d2);
            if (position.w > 1.5) {
                float cosine = dot(-l, uLightDirection[i].xyz);
                attenuation *= smoothstep(uLightDirection[i].w, uLightSpot[i].x, cosine);
            }
        }
        // Which map the light casts into, if any: 1 the sun's, 2 the spot light's, 3 the point light's.
        float map = uLightSpot[i].y;
#ifdef POINT_SHADOW_MAP
        if (map > 2.5) attenuation *= PointShadow(s.position, n);
#endif
#ifdef SPOT_SHADOW_MAP
        if (map > 1.5 && map < 2.5)
            attenuation *= MapShadow(uSpotShadowMap, uSpotShadowMatrix, uSpotShadowParams, s.position, n);
#endif
#ifdef SUN_SHADOW_MAP
        if (map > 0.5 && map < 1.5) attenuation *= MapShadow(uShadowMap, uShadowMatrix, uShadowParams, s.position, n);
#endif
#ifdef SHADOW_MASK
        // The sun's baked shadows, of what stands still, also where its map does not reach.
        if (uShadowMaskOn && position.w < 0.5) attenuation *= texture(uShadowMask, s.lightmapUv).r;
#endif
        float nl = dot(n, l);
        if (nl <= 0.0 || attenuation <= 0.0) continue;
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0);
        float vh = max(dot(v, h), 0.0);
        vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
        vec3 specular = fresnel * DistributionGgx(nh, a) * VisibilitySmith(nv, nl, a);
        color += (diffuseColor * (1.0 - fresnel) + specular * PI) * uLightColor[i].rgb * nl * attenuation;
    }

    // Baked light replaces the ambient light; the lights still add their direct part.
#ifdef LIGHTMAPPED
    vec3 ambient = uLightmapOn ? BakedLight(s.lightmapUv, n) : ProbeLight(n);
#else
    vec3 ambient = ProbeLight(n);
#endif
    color += diffuseColor * ambient * s.occlusion;
    vec3 r = reflect(-v, n);
    vec3 envFresnel = f0 + (max(vec3(1.0 - roughness), f0) - f0) * pow(1.0 - nv, 5.0);
    color += Reflection(r, roughness) * envFresnel * uRender.z * s.occlusion * (1.0 - roughness * 0.7);
    return color + s.emission;
}
