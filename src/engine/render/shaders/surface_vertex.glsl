// The vertex stage of the lit and unlit surface shaders.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
layout(location = 5) in vec4 aColor;

uniform mat4 uObjectToWorld;
uniform mat3 uNormalToWorld;
uniform vec4 uLightmapST;

out vec3 vPosition;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv0;
out vec2 vUv1;
out vec2 vUvSecond;  // the second set as the mesh has it; vUv1 is placed in the lightmap
out vec4 vColor;

#ifdef OUTLINE_PASS
uniform float _OutlineWidth;
#endif

void main() {
    vec3 position = aPosition;
#ifdef OUTLINE_PASS
    position += normalize(aNormal) * _OutlineWidth;
#endif
    vec4 world = uObjectToWorld * vec4(position, 1.0);
    vPosition = world.xyz;
    vNormal = normalize(uNormalToWorld * aNormal);
    vTangent = vec4(normalize(mat3(uObjectToWorld) * aTangent.xyz), aTangent.w);
    vUv0 = aUv0;
    vUv1 = aUv1 * uLightmapST.xy + uLightmapST.zw;
    vUvSecond = aUv1;
    vColor = aColor;
    gl_Position = uWorldToClip * world;
}
#endif

#ifdef FRAGMENT
in vec3 vPosition;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv0;
in vec2 vUv1;
in vec2 vUvSecond;
in vec4 vColor;
layout(location = 0) out vec4 outColor;
uniform vec4 uHighlight;
#endif
