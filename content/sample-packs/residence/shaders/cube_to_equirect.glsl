//! shader Panorama/CubeToEquirect
//! property _MainTex cube black
//! property _Rotation vector 0 0 0 1
// Unwraps a cube of the surroundings into one equirectangular picture, twice as wide as high: a column is a
// longitude, starting at the local +x axis, and a row a latitude. _Rotation (a quaternion x, y, z, w) turns the
// local directions into the cube's.
#ifdef VERTEX
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform highp samplerCube _MainTex;
uniform highp vec4 _Rotation;
in highp vec2 vUv;
layout(location = 0) out vec4 outColor;

highp vec3 Rotate(highp vec4 q, highp vec3 v) {
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}

void main() {
    const highp float PI = 3.14159265358979;
    highp float longitude = (vUv.x - 0.5) * 2.0 * PI;
    highp float latitude = (vUv.y - 0.5) * PI;
    highp vec3 local = vec3(cos(latitude) * cos(longitude), sin(latitude), -cos(latitude) * sin(longitude));
    outColor = texture(_MainTex, Rotate(_Rotation, local));
}
#endif
