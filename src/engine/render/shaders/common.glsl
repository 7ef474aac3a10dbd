// What every shader of the renderer shares: the frame's values and the colour arithmetic.

layout(std140) uniform Frame {
    mat4 uWorldToClip;
    mat4 uWorldToView;
    mat4 uShadowMatrix;
    vec4 uCameraPosition;  // xyz; w is 1 for an orthographic camera
    vec4 uAmbient;         // linear
    vec4 uFogColor;        // linear rgb; a: 0 off, 1 linear, 2 exponential, 3 exponential squared
    vec4 uFogParams;       // density, start, end
    vec4 uSkyTop;          // linear; w: exposure
    vec4 uSkyHorizon;
    vec4 uSkyGround;
    vec4 uSun;             // towards the sun; w: angular size
    vec4 uSunColor;        // linear, with intensity
    vec4 uShadowParams;    // strength, bias, soft radius in texture units, kind (0 none, 1 hard, 2 soft)
    vec4 uRender;          // exposure, tone mapping on, reflection intensity, light count
    vec4 uLightPosition[8];   // xyz; w: 0 directional, 1 point, 2 spot
    vec4 uLightColor[8];      // linear with intensity; w: range
    vec4 uLightDirection[8];  // where the light travels; w: cosine of the outer cone
    vec4 uLightSpot[8];       // cosine of the inner cone, its shadow map (1 sun, 2 spot, 3 point), baked
    mat4 uSpotShadowMatrix;
    vec4 uSpotShadowParams;   // as uShadowParams
    mat4 uPointShadowMatrix[6];  // a cube's faces, each into its tile: +x, -x, +y, -y, +z, -z
    vec4 uPointShadowParams;     // as uShadowParams
    vec4 uPointShadowLight;      // where the point light is
};

vec3 DecodeColor(vec3 seen) {
    // The sRGB curve, close enough for 8-bit pictures.
    return seen * (seen * (seen * 0.305306011 + 0.682171111) + 0.012522878);
}

vec3 EncodeColor(vec3 linear) {
    vec3 c = max(linear, vec3(0.0));
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}

// A filmic curve that keeps mid tones and rolls highlights off instead of clipping them.
vec3 ToneMap(vec3 color) {
    color *= uRender.x;
    if (uRender.y < 0.5) return color;
    const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
    // Scaled so that a white surface under a unit light stays close to white.
    color *= 0.6;
    return clamp((color * (a * color + b)) / (color * (c * color + d) + e), 0.0, 1.0);
}

vec3 ApplyFog(vec3 color, vec3 worldPosition) {
    float mode = uFogColor.a;
    if (mode < 0.5) return color;
    float distance = length(worldPosition - uCameraPosition.xyz);
    float keep;
    if (mode < 1.5) {
        keep = clamp((uFogParams.z - distance) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    } else if (mode < 2.5) {
        keep = exp(-uFogParams.x * distance);
    } else {
        float d = uFogParams.x * distance;
        keep = exp(-d * d);
    }
    return mix(uFogColor.rgb, color, keep);
}

// The gradient sky, linear, in a direction of the world.
vec3 SkyColor(vec3 direction, float blur) {
    float up = direction.y;
    vec3 sky = up >= 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(clamp(up, 0.0, 1.0), 0.6))
                         : mix(uSkyHorizon.rgb, uSkyGround.rgb, clamp(-up * 4.0, 0.0, 1.0));
    if (uSun.w > 0.0) {
        float size = uSun.w * (1.0 + blur * 40.0);
        float angle = acos(clamp(dot(direction, uSun.xyz), -1.0, 1.0));
        float disc = 1.0 - smoothstep(size * 0.5, size * 0.5 + 0.004 + blur * 0.5, angle);
        sky += uSunColor.rgb * disc * (blur > 0.0 ? 0.15 / (1.0 + blur * 30.0) : 1.0);
    }
    return sky * uSkyTop.w;
}
