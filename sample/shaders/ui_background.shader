@shader UI/Background
@queue transparent
@property _MainTex texture white
@property _ClipRect vector -1e9 -1e9 1e9 1e9
@property _BlurTex texture white
@property _Lerp float 0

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
  vec3 blurred = vec3(0.0);
  for (int i = 0; i < 24; ++i) {
    float turn = float(i) * 2.39996;
    blurred += texture(_BlurTex, uv + vec2(cos(turn) * 0.56, sin(turn)) * sqrt(float(i) / 24.0) * 0.02).rgb;
  }
  color = vec4(mix(color.rgb, blurred / 24.0 * 0.7, _Lerp), 1.0);
  o_Color = color * v_Color;
}
