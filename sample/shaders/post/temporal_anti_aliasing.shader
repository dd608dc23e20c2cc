@shader Temporal Anti-aliasing
@property _MainTex texture white
@property _HistoryTex texture black
@property _Jitter vector 0 0 0 0
@property _Sharpness float 0.25
@property _TemporalClipBounding vector 1.25 0.5 3000 0
@property _FinalBlendParameters vector 0.95 0.9 6000 0

@common
#include "shaders/post/post.glsl"

@pass Resolve
@fragment
#include "depth"
layout(location = 1) out vec4 o_History;

void main() {
  vec2 uv = v_Uv - _Jitter.xy;
  vec3 mean = vec3(0.0);
  vec3 squares = vec3(0.0);
  for (int i = 0; i < 9; ++i) {
    vec3 neighbour = Picture(uv + vec2(i % 3 - 1, i / 3 - 1) * Texel());
    mean += neighbour / 9.0;
    squares += neighbour * neighbour / 9.0;
  }
  vec3 color = saturate(Picture(uv) + (Picture(uv) - mean) * _Sharpness);

  // History that lies outside the colours around this pixel shows something that has gone.
  vec2 motion = SceneMotion(v_Uv);
  float box = mix(_TemporalClipBounding.x, _TemporalClipBounding.y, saturate(length(motion) * _TemporalClipBounding.z));
  vec3 spread = sqrt(max(squares - mean * mean, 0.0)) * box;
  vec3 history = clamp(texture(_HistoryTex, v_Uv - motion).rgb, min(mean - spread, color), max(mean + spread, color));
  float weight = mix(_FinalBlendParameters.x, _FinalBlendParameters.y, saturate(length(motion) * _FinalBlendParameters.z));
  Emit(mix(color, history, weight));
  o_History = o_Color;
}
