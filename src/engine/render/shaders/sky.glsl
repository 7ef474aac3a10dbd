//! shader Hidden/Sky
// The sky behind everything, drawn at the far plane after the opaque surfaces.
#include "common.glsl"
uniform mat4 uClipToDirection;

#ifdef VERTEX
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDirection = (uClipToDirection * vec4(corner, 1.0, 1.0)).xyz;
    gl_Position = vec4(corner, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform highp samplerCube uReflection;
uniform bool uReflectionOn;
in vec3 vDirection;
layout(location = 0) out vec4 outColor;
void main() {
    vec3 direction = normalize(vDirection);
    vec3 color = uReflectionOn ? DecodeColor(texture(uReflection, direction).rgb) * uSkyTop.w : SkyColor(direction, 0.0);
    outColor = vec4(EncodeColor(color), 1.0);
}
#endif
