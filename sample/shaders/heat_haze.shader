@shader Scene/HeatHaze
@queue transparent
@property _Strength float 0.01

@common
uniform sampler2D _G_SceneCopy;
uniform vec4 _G_LoopTime;
varying vec2 v_Uv;
varying vec4 v_Clip;

@pass
@blend src_alpha one_minus_src_alpha
@depth_write off
@vertex
void main() {
  v_Uv = a_Uv0.xy;
  gl_Position = v_Clip = ClipPosition();
}
@fragment
void main() {
  vec2 ripple = sin(v_Uv.yx * 30.0 + _G_LoopTime.x * 6.2832) * _Strength;
  o_Color = vec4(texture(_G_SceneCopy, ScreenUv(v_Clip) + ripple).rgb, 1.0 - smoothstep(0.5, 1.0, length(v_Uv * 2.0 - 1.0)));
}
