#if defined(SHADOWS) && defined(FRAGMENT)
uniform sampler2D q_ShadowMap;
uniform mat4 q_WorldToShadow;
uniform vec4 q_Shadow;      // strength, soft, texel size, distance
uniform vec2 q_ShadowBias;  // along the light in map depth, along the normal in world units

float ShadowTap(vec3 at, vec2 texels) { return step(at.z, textureLod(q_ShadowMap, at.xy + texels * q_Shadow.z, 0.0).r); }

// How much of the main light reaches a point, 0..1.
float ShadowAt(vec3 world, vec3 normal) {
  vec3 at = (q_WorldToShadow * vec4(world + normal * q_ShadowBias.y, 1.0)).xyz;
  at.z -= q_ShadowBias.x;
  if (q_Object.x < 0.5 || at != saturate(at)) return 1.0;
  float lit = q_Shadow.y < 0.5 ? ShadowTap(at, vec2(0.0))
                               : 0.25 * (ShadowTap(at, vec2(-0.5, -0.5)) + ShadowTap(at, vec2(0.5, -0.5)) +
                                         ShadowTap(at, vec2(-0.5, 0.5)) + ShadowTap(at, vec2(0.5, 0.5)));
  float nearness = saturate((1.0 - EyeDepth(world) / q_Shadow.w) * 10.0);
  return mix(1.0, lit, q_Shadow.x * nearness);
}
#else
float ShadowAt(vec3 world, vec3 normal) { return 1.0; }
#endif
