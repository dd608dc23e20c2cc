@shader Game/UI/AvatarAlpha
@queue transparent
@property _MainTex texture white
@property _ClipRect vector -1e9 -1e9 1e9 1e9
@property _AlphaTex texture white
@property _MaskTex texture black
@property _TintColorMain color 1 1 1 1
@property _TintColor1 color 1 1 1 1
@property _TintColor2 color 1 1 1 1
@property _TintColor3 color 1 1 1 1

@common
varying vec4 v_Color;
varying vec4 v_UvAndPlace;

@pass
@blend src_alpha one_minus_src_alpha one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Color = a_Color;
  v_UvAndPlace = vec4(Tiled(a_Uv0.xy, _MainTex_ST), a_Position.xy);
  gl_Position = ClipPosition();
}
@fragment
void main() {
  vec2 uv = v_UvAndPlace.xy, place = v_UvAndPlace.zw;
  if (place != clamp(place, _ClipRect.xy, _ClipRect.zw)) discard;
  vec4 color = texture(_MainTex, uv);
  vec3 mask = texture(_MaskTex, uv).rgb;
  vec4 tint = mix(mix(mix(_TintColorMain, _TintColor1, mask.r), _TintColor2, mask.g), _TintColor3, mask.b);
  color = vec4(color.rgb * mix(vec3(1.0), tint.rgb, tint.a), texture(_AlphaTex, uv).r);
  o_Color = color * v_Color;
}
