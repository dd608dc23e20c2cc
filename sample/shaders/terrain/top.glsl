// A node's tops. Its index map names the tile and the turn of each cell.
#include "shaders/terrain/terrain.glsl"

#ifdef VERTEX
void main() {
  v_World = WorldPosition();
  gl_Position = WorldToClip(v_World);
}
#else
void main() {
  vec2 cell = (v_World.xz - _NodeRect.xy) / _CellSize;
  vec3 entry = texelFetch(_IndexTex, clamp(ivec2(cell), ivec2(0), textureSize(_IndexTex, 0) - 1), 0).rgb;
  float index = round(entry.r * 64.0);
  vec2 turn = round(entry.gb * 2.0 - 1.0);
  vec4 tile = vec4(mod(index, 8.0), floor(index / 8.0), 1.0, 1.0) / 8.0;
  vec2 uv = mat2(turn.y, -turn.x, turn.x, turn.y) * cell;
  o_Color = Shade(SampleTile(_MainTex, tile, uv), vec3(0.0, 1.0, 0.0));
}
#endif
