@shader Quorvel/Particle
@queue transparent
@tag RenderType Transparent
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _DstBlend float 10

@common
#include "fog"
varying vec4 v_Color;
varying vec2 v_Uv;

@pass
@blend src_alpha [_DstBlend] one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  vec3 world = WorldPosition();
  v_Color = a_Color * _Color * vec4(1.0, 1.0, 1.0, FogClarity(world));
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  gl_Position = WorldToClip(world);
}
@fragment
void main() { o_Color = texture(_MainTex, v_Uv) * v_Color; }
