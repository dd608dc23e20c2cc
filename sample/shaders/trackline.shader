@shader Scene/TrackLine
@queue transparent
@property _Color color 1 0.85 0.3 1
@property _MainTex texture white
@property _AlphaTex texture white

@common
#include "fog"
varying vec2 v_Uv;
varying vec2 v_AlphaUv;
varying vec4 v_Color;

@pass
@blend src_alpha one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  vec3 world = WorldPosition();
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  v_AlphaUv = Tiled(a_Uv0.xy, _AlphaTex_ST);
  v_Color = a_Color * _Color * vec4(1.0, 1.0, 1.0, FogClarity(world));
  gl_Position = WorldToClip(world);
}
@fragment
void main() {
  // The main texture draws the arrows; the alpha texture, scrolled with it, fades the ribbon's edges.
  vec4 arrows = texture(_MainTex, v_Uv) * v_Color;
  o_Color = vec4(arrows.rgb, arrows.a * texture(_AlphaTex, v_AlphaUv).r);
}
