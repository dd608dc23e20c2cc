@shader Post/DepthOfField
@property _MainTex texture white
@property _BlurTex texture black
@property _Focus float 0.33
@property _FocusLevel float 1

@common
#include "shaders/post/post.glsl"

@pass Shrink
@fragment
void main() { Emit(Box(_MainTex, v_Uv, 1.0)); }

@pass BlurVertical
@fragment
void main() { Emit(Blur(v_Uv, vec2(0.0, 1.0))); }

@pass BlurHorizontal
@fragment
void main() { Emit(Blur(v_Uv, vec2(1.0, 0.0))); }

@pass Mix
@fragment
#include "depth"
void main() {
  // Depth runs from 0 to 1 and is a half at 20 units, so that near things get most of the range.
  float distance = SceneEyeDepth(v_Uv);
  float blur = saturate(abs(distance / (distance + 20.0) - _Focus) * 3.0 * _FocusLevel);
  Emit(mix(Picture(v_Uv), texture(_BlurTex, v_Uv).rgb, blur));
}
