@shader Unlit/Texture
@tag RenderType Opaque
@property _MainTex texture white

@common
varying vec2 v_Uv;

@pass
@vertex
void main() {
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  gl_Position = ClipPosition();
}
@fragment
void main() { o_Color = texture(_MainTex, v_Uv); }
