@shader Post/Bloom
@property _MainTex texture white
@property _SubTex texture black
@property _Param vector 0.6 0.017 0.577 -0.336
@property _BloomIntensity float 1
@property _SampleScale float 9

@common
#include "shaders/post/post.glsl"

@pass Bright
@fragment
void main() {
  // Two lines that meet at the threshold: _Param holds it, their slopes and the offset of the upper one.
  vec3 color = Box(_MainTex, v_Uv, 1.0);
  float level = max(Luminance(color), 0.001);
  float kept = level < _Param.x ? level * _Param.y : level * _Param.z + _Param.w;
  Emit(color * kept / level * _BloomIntensity);
}

@pass Shrink
@fragment
void main() { Emit(Box(_MainTex, v_Uv, 1.0)); }

@pass BlurVertical
@fragment
void main() { Emit(Blur(v_Uv, vec2(0.0, 1.0))); }

@pass BlurHorizontal
@fragment
void main() { Emit(Blur(v_Uv, vec2(1.0, 0.0))); }

@pass Add
@fragment
void main() { Emit(Picture(v_Uv) + Box(_SubTex, v_Uv, 0.5)); }

@pass Gather
@fragment
void main() { Emit(Box(_MainTex, v_Uv, 2.0)); }

@pass AddWide
@fragment
void main() { Emit(Picture(v_Uv) + Box(_SubTex, v_Uv, _SampleScale * 0.25) * 3.0); }
