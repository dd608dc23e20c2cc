// What the post effects share. Each has the property _MainTex.
#include "image"

#ifdef FRAGMENT
// One step of the target's colours when it has few of them, so that smooth ramps do not show bands; else 0.
uniform float _G_PostDither;

vec3 Picture(vec2 uv) { return texture(_MainTex, uv).rgb; }
vec2 Texel() { return 1.0 / vec2(textureSize(_MainTex, 0)); }

// The mean of four samples, `reach` texels away along the diagonals.
vec3 Box(sampler2D image, vec2 uv, float reach) {
  vec4 d = vec4(1.0, 1.0, -1.0, -1.0) * reach / vec2(textureSize(image, 0)).xyxy;
  return (texture(image, uv + d.xy) + texture(image, uv + d.zy) + texture(image, uv + d.xw) + texture(image, uv + d.zw)).rgb * 0.25;
}

// A Gaussian of nine texels in five samples.
vec3 Blur(vec2 uv, vec2 direction) {
  vec2 d = direction * Texel();
  return Picture(uv) * 0.227 + (Picture(uv + d * 1.385) + Picture(uv - d * 1.385)) * 0.3162 +
         (Picture(uv + d * 3.231) + Picture(uv - d * 3.231)) * 0.0703;
}

// A lookup texture is a row of squares: red runs right, green up, and blue from square to square.
vec3 Graded(sampler2D lut, vec3 color) {
  float side = float(textureSize(lut, 0).y);
  vec3 cell = saturate(color) * (side - 1.0);
  vec2 uv = (cell.xy + 0.5 + vec2(floor(cell.z) * side, 0.0)) / vec2(side * side, side);
  return mix(textureLod(lut, uv, 0.0).rgb, textureLod(lut, uv + vec2(1.0 / side, 0.0), 0.0).rgb, fract(cell.z));
}

// Triangular noise of one step, from two interleaved gradients.
float Dither() {
  vec2 p = gl_FragCoord.xy;
  float a = fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
  float b = fract(52.9829189 * fract(dot(p + vec2(47.0, 17.0), vec2(0.06711056, 0.00583715))));
  return (a + b - 1.0) * _G_PostDither;
}

// Keeps the picture's alpha, which views that are drawn off screen need.
void Emit(vec3 color) { o_Color = vec4(color + Dither(), texture(_MainTex, v_Uv).a); }
#endif
