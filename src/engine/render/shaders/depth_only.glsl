//! shader Hidden/Depth
// Writes depth alone: the shadow map's casters.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
uniform mat4 uObjectToWorld;
uniform mat4 uLightClip;
void main() {
    gl_Position = uLightClip * (uObjectToWorld * vec4(aPosition, 1.0));
}
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vec4(1.0);
}
#endif
