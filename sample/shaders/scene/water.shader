@shader Game/Scene/Water
@queue transparent
@property _Color color 0.16 0.5 0.62 1
@property _DeepColor color 0.02 0.14 0.3 1
@property _ShoreColor color 0.93 0.97 0.96 1
@property _DepthScale float 0.3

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
  float t = q_Time.x;
  vec2 p = v_World.xz;
  // Two trains of waves tilt the normal.
  vec2 slope = vec2(cos(p.x * 0.45 + t * 1.2) * 0.16 + cos(p.x * 1.3 - p.y * 0.9 + t * 2.1) * 0.07,
                    cos(p.y * 0.5 - t * 1.0) * 0.16 + cos(p.y * 1.1 + p.x * 0.7 + t * 1.7) * 0.07);
  vec3 normal = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 view = ToCamera(v_World);
  float depth = saturate(v_Water.a * _DepthScale);
  vec3 water = mix(_Color.rgb, _DeepColor.rgb, depth);
  vec3 lit = water * (Ambient(normal) + MainLight(v_World, normal));
  float fresnel = pow(1.0 - saturate(dot(view, normal)), 4.0);
  lit += fresnel * q_AmbientSky * 0.8;
  lit += pow(saturate(dot(reflect(-q_MainLightDirection, normal), view)), 80.0) * MainLightColor() * 1.5;
  float foam = saturate(v_Water.r * (0.75 + 0.25 * sin(t * 2.0 + p.x * 0.8 + p.y * 0.6)));
  lit = mix(lit, _ShoreColor.rgb * (Ambient(vec3(0.0, 1.0, 0.0)) + MainLight(v_World, vec3(0.0, 1.0, 0.0))), foam);
  o_Color = vec4(ApplyFog(lit, v_World), saturate(mix(0.5 + 0.45 * depth + fresnel * 0.3, 0.95, foam)));
}
