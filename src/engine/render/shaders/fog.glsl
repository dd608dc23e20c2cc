uniform vec4 q_FogColor;
uniform vec4 q_Fog;  // mode (0 off, 1 linear, 2 exponential, 3 squared), density, start, end

// How much of a point still shows through the fog, 0..1.
float FogClarity(vec3 world) {
  float depth = max(EyeDepth(world), 0.0);
  float thickness = q_Fog.y * depth;
  if (q_Fog.x < 0.5) return 1.0;
  if (q_Fog.x < 1.5) return saturate((q_Fog.w - depth) / max(q_Fog.w - q_Fog.z, 1e-4));
  return saturate(exp(q_Fog.x < 2.5 ? -thickness : -thickness * thickness));
}

vec3 ApplyFog(vec3 color, vec3 world) { return mix(q_FogColor.rgb, color, FogClarity(world)); }
