@shader Post/Tone
@property _MainTex texture white
@property _Saturation float 1
@property _Contrast float 1
@property _Color color 0 0 0 0

@common
#include "shaders/post/post.glsl"

@pass Tone
@fragment
void main() {
  vec3 color = mix(vec3(Luminance(Picture(v_Uv))), Picture(v_Uv), _Saturation);
  Emit(mix((color - 0.5) * _Contrast + 0.5, _Color.rgb, _Color.a));
}
