@shader Custom/Special/Rune
@queue transparent
@property _Color color 1 0.8 0.3 1
@property _MainTex texture white
@property _Progress float 0

@common
// A rune that a cutscene draws in: the texels whose red is below `_Progress` show.
varying vec2 v_Uv;
varying vec4 v_Color;

@pass
@blend src_alpha one
@depth_write off
@cull off
@vertex
void main() {
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  v_Color = a_Color * _Color;
  gl_Position = ClipPosition();
}
@fragment
void main() {
  vec4 rune = texture(_MainTex, v_Uv);
  o_Color = vec4(rune.rgb * v_Color.rgb, rune.a * v_Color.a * step(rune.r, _Progress));
}
