@shader Game/Unlit/GrassBurn
@tag RenderType TransparentCutout
@property _MainTex texture white
@property _AlphaTex texture white
@property _Color color 1 1 1 1
@property _BurnGrassMask texture white
@property _NodeRect vector 0 0 1 1
@property _Cutoff float 0.4

@common
// Grass of a merged batch. The node's burn mask darkens burnt grass, frosts frozen grass, tints poisoned grass and
// hides cut grass, one channel each.
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec2 v_Uv;

@pass
@cull off
@vertex
void main() {
  v_World = WorldPosition();
  v_Uv = a_Uv0.xy;
  // The tips sway.
  v_World.xz += a_Uv0.y * 0.08 * vec2(sin(q_Time.x * 1.7 + v_World.x * 0.3), cos(q_Time.x * 1.3 + v_World.z * 0.3));
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  const vec3 up = vec3(0.0, 1.0, 0.0);
  vec4 state = texture(_BurnGrassMask, (v_World.xz - _NodeRect.xy) / _NodeRect.zw);
  vec4 grass = texture(_MainTex, v_Uv) * _Color;
  if (grass.a * texture(_AlphaTex, v_Uv).a < _Cutoff || state.a < 0.5) discard;
  vec3 color = grass.rgb;
  color = mix(vec3(0.08, 0.06, 0.05), color, state.r);
  color = mix(vec3(0.78, 0.9, 1.0), color, state.g);
  color = mix(vec3(0.45, 0.2, 0.55), color, state.b);
  vec3 lit = color * (Ambient(up) + MainLight(v_World, up));
  o_Color = vec4(ApplyFog(lit, v_World), 1.0);
}
