@shader Post/RadialBlur
@property _MainTex texture white
@property _Center vector 0.5 0.5 0 0
@property _Strength float 0.15

@common
#include "shaders/post/post.glsl"

@pass Streak
@fragment
void main() {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 12; ++i) sum += Picture(mix(v_Uv, _Center.xy, _Strength * float(i) / 11.0));
  Emit(sum / 12.0);
}
