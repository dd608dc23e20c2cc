@shader Scene/PlaneShadow
@queue transparent
@property _Color color 0 0 0 0.5

@common
varying vec2 v_Uv;
varying vec4 v_Clip;

@pass
@blend src_alpha one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Uv = a_Uv0.xy;
  gl_Position = v_Clip = ClipPosition();
}
@fragment
void main() {
  o_Color = vec4(_Color.rgb, _Color.a * (1.0 - smoothstep(0.2, 1.0, length(v_Uv * 2.0 - 1.0))));
}
