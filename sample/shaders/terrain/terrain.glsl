// What the four terrain shaders share. LOW leaves out the lights other than the sun.
#include "lighting"
#include "fog"
varying vec3 v_World;

#ifdef FRAGMENT
// Repeats `uv` inside `tile` (corner, size) of the atlas. The slope is capped so that small mipmaps do not mix tiles.
vec3 SampleTile(sampler2D atlas, vec4 tile, vec2 uv) {
  vec2 inside = clamp(fract(uv), 0.06, 0.94);
  vec2 dx = clamp(dFdx(uv), -0.08, 0.08) * tile.zw;
  vec2 dy = clamp(dFdy(uv), -0.08, 0.08) * tile.zw;
  return textureGrad(atlas, tile.xy + inside * tile.zw, dx, dy).rgb;
}

vec4 Shade(vec3 surface, vec3 normal) {
  vec3 light = Ambient(normal) + MainLight(v_World, normal);
#ifndef LOW
  light += PixelLights(v_World, normal);
#endif
  return vec4(ApplyFog(surface * light, v_World), 1.0);
}
#endif
