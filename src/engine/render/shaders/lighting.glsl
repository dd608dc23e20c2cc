#include "shadow"
uniform vec3 q_AmbientSky;
uniform vec3 q_AmbientEquator;
uniform vec3 q_AmbientGround;
uniform vec3 q_MainLightDirection;  // towards the light
uniform vec3 q_MainLightColor;
uniform vec2 q_LightCounts;         // per-pixel lights, all lights
uniform vec4 q_LightPositions[8];   // w = 1 / range squared; w = 0: xyz points towards a directional light
uniform vec4 q_LightColors[8];
uniform samplerCube q_Reflection;
uniform float q_ReflectionIntensity;
uniform sampler2D q_Lightmap;
uniform vec4 q_Lightmap_ST;

bool LightReaches(int bit) { return (int(q_Object.y) >> bit & 1) != 0; }

vec3 Ambient(vec3 normal) { return mix(q_AmbientEquator, normal.y > 0.0 ? q_AmbientSky : q_AmbientGround, abs(normal.y)); }
vec3 MainLightColor() { return LightReaches(8) ? q_MainLightColor : vec3(0.0); }
vec3 Reflection(vec3 direction) { return texture(q_Reflection, direction).rgb * q_ReflectionIntensity; }

vec3 MainLight(vec3 world, vec3 normal) {
  return MainLightColor() * max(dot(normal, q_MainLightDirection), 0.0) * ShadowAt(world, normal);
}

vec3 SumLights(int first, int end, vec3 world, vec3 normal) {
  vec3 sum = vec3(0.0);
  for (int i = first; i < end; ++i) {
    vec4 light = q_LightPositions[i];
    vec3 towards = light.w > 0.0 ? light.xyz - world : light.xyz;
    float falloff = saturate(1.0 - dot(towards, towards) * light.w);
    if (LightReaches(i)) sum += q_LightColors[i].rgb * falloff * falloff * max(dot(normal, normalize(towards)), 0.0);
  }
  return sum;
}

vec3 PixelLights(vec3 world, vec3 normal) { return SumLights(0, int(q_LightCounts.x), world, normal); }
vec3 VertexLights(vec3 world, vec3 normal) { return SumLights(int(q_LightCounts.x), int(q_LightCounts.y), world, normal); }

// The renderer's lightmap where it has one, else the ambient light.
vec3 BakedLight(vec2 uv1, vec3 normal) {
#ifdef LIGHTMAP
  return texture(q_Lightmap, Tiled(uv1, q_Lightmap_ST)).rgb * 2.0;
#else
  return Ambient(normal);
#endif
}
