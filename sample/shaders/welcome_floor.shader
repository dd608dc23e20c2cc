@shader Sample/WelcomeFloor
@tag RenderType Opaque
@property _Color color 0.42 0.55 0.45 1
@property _HorizonColor color 1 1 1 1

@common
#include "lighting"
varying vec3 v_World;

@pass
@vertex
void main() {
  v_World = WorldPosition();
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  const vec3 up = vec3(0.0, 1.0, 0.0);
  float tile = mod(floor(v_World.x) + floor(v_World.z), 2.0);
  vec3 lit = _Color.rgb * (0.88 + 0.12 * tile) * (BakedLight(vec2(0.0), up) + MainLight(v_World, up));
  o_Color = vec4(mix(lit, _HorizonColor.rgb, smoothstep(3.0, 16.0, length(v_World.xz))), 1.0);
}
