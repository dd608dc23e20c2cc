// The vertex stage of a shader that is only blitted; it needs the property _MainTex.
varying vec2 v_Uv;
#ifdef VERTEX
void main() {
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  gl_Position = vec4(a_Uv0.xy * 2.0 - 1.0, 0.0, 1.0);
}
#endif
