@shader Post/Disturbance
@property _MainTex texture white
@property _NormalTex texture normal
@property _Strength float 0.03
@property _Color color 0.6 0.85 1 1

@common
#include "shaders/post/post.glsl"

@pass Wobble
@fragment
void main() {
  vec2 ripple = texture(_NormalTex, Tiled(v_Uv, _NormalTex_ST)).xy * 2.0 - 1.0;
  Emit(Picture(v_Uv + ripple * _Strength) * _Color.rgb);
}
