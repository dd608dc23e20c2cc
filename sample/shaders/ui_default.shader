@shader UI/Default
@queue transparent
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _ClipRect vector -1e9 -1e9 1e9 1e9

@common
varying vec4 v_Color;
varying vec4 v_UvAndPlace;

@pass
@blend src_alpha one_minus_src_alpha one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Color = a_Color * _Color;
  v_UvAndPlace = vec4(Tiled(a_Uv0.xy, _MainTex_ST), a_Position.xy);
  gl_Position = ClipPosition();
}
@fragment
void main() {
  vec2 place = v_UvAndPlace.zw;
  if (place != clamp(place, _ClipRect.xy, _ClipRect.zw)) discard;
  o_Color = texture(_MainTex, v_UvAndPlace.xy) * v_Color;
}
