@shader Navigation/TrackLine
@queue transparent
@property _MainTex texture white
@property _AlphaTex texture white
@property _Color color 1 1 1 1

@common
varying vec4 v_Color;
varying vec4 v_Uvs;

@pass
@blend src_alpha one_minus_src_alpha one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Color = a_Color * _Color;
  v_Uvs = vec4(Tiled(a_Uv0.xy, _MainTex_ST), Tiled(a_Uv0.xy, _AlphaTex_ST));
  gl_Position = ClipPosition();
}
@fragment
void main() {
  vec4 color = texture(_MainTex, v_Uvs.xy);
  color.a *= texture(_AlphaTex, v_Uvs.zw).r;
  o_Color = color * v_Color;
}
