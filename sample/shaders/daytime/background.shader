@shader Game/DayTime/Background
@queue background
@property _BackGround1 texture white
@property _BackGround2 texture white
@property _Progress float 0
@property _Color color 0 0 0 0

@common
varying vec3 v_Direction;

@pass
@depth_write off
@cull off
@vertex
void main() {
  v_Direction = a_Position;
  gl_Position = ClipPosition();
}
@fragment
void main() {
  // The key frames' pictures run from below the horizon (v = 0) to the zenith (v = 1).
  vec2 uv = vec2(0.5, clamp(normalize(v_Direction).y * 0.5 + 0.5, 0.0, 1.0));
  vec3 sky = mix(texture(_BackGround1, uv).rgb, texture(_BackGround2, uv).rgb, clamp(_Progress, 0.0, 1.0));
  o_Color = vec4(mix(sky, _Color.rgb, _Color.a), 1.0);
}
