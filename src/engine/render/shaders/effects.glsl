// The full-screen passes of the image effects: a triangle over the target that reads _MainTex.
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
uniform vec4 _TexelSize;  // of _MainTex: 1 / width, 1 / height
in vec2 vUv;
layout(location = 0) out vec4 outColor;

vec3 Decode(vec3 seen) {
    return seen * (seen * (seen * 0.305306011 + 0.682171111) + 0.012522878);
}
vec3 Encode(vec3 linear) {
    vec3 c = max(linear, vec3(0.0));
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
// Four bilinear taps a texel apart: the mean of sixteen texels.
vec3 Box(vec2 uv) {
    vec4 d = _TexelSize.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
    return (Decode(texture(_MainTex, uv + d.xy).rgb) + Decode(texture(_MainTex, uv + d.zy).rgb) +
            Decode(texture(_MainTex, uv + d.xw).rgb) + Decode(texture(_MainTex, uv + d.zw).rgb)) * 0.25;
}
#endif
