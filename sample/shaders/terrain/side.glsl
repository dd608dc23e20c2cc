// A node's walls. The first coordinates run on over a merged wall; the second are the tile that they repeat in.
#include "shaders/terrain/terrain.glsl"
varying vec3 v_Normal;
varying vec2 v_Uv;
flat varying vec4 v_Tile;

#ifdef VERTEX
void main() {
  v_World = WorldPosition();
  v_Normal = WorldNormal();
  v_Tile = a_Uv1;
  v_Uv = (a_Uv0.xy - a_Uv1.xy) / max(a_Uv1.zw, 1e-6);
  gl_Position = WorldToClip(v_World);
}
#else
void main() { o_Color = Shade(SampleTile(_MainTex, v_Tile, v_Uv), v_Normal); }
#endif
