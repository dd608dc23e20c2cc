@shader Game/Scene/Water
@queue transparent
@property _Color color 0.12 0.42 0.58 1
@property _DeepColor color 0.03 0.17 0.32 1
@property _ShoreColor color 0.92 0.96 0.95 1
@property _DepthScale float 0.35

@common
// A water surface: the vertex alpha is the depth below it, the red channel the shore.
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec4 v_Water;

@pass
@blend src_alpha one_minus_src_alpha
@depth_write off
@vertex
void main() {
  v_World = WorldPosition();
  v_Water = a_Color;
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  const vec3 up = vec3(0.0, 1.0, 0.0);
  float depth = saturate(v_Water.a * _DepthScale);
  float ripple = 0.5 + 0.5 * sin(v_World.x * 0.7 + q_Time.x * 1.3) * sin(v_World.z * 0.6 - q_Time.x * 1.1);
  vec3 water = mix(_Color.rgb, _DeepColor.rgb, depth) * (0.92 + 0.08 * ripple);
  float foam = saturate(v_Water.r * (0.7 + 0.3 * ripple));
  vec3 lit = mix(water, _ShoreColor.rgb, foam) * (Ambient(up) + MainLight(v_World, up));
  o_Color = vec4(ApplyFog(lit, v_World), mix(0.55 + 0.4 * depth, 0.9, foam));
}
