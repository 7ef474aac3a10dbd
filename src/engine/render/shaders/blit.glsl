//! shader Hidden/Blit
//! property _MainTex texture white
//! property _Color color 1 1 1 1
// Copies a picture over the viewport it is drawn into, tinted by _Color.
#ifdef VERTEX
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 vUv;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = texture(_MainTex, vUv) * _Color;
}
#endif
