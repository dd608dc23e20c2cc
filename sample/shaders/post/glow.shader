@shader Post/Glow
@property _MainTex texture white
@property _BlurTex texture black
@property _PixOffset vector 0 0 0 0
@property _GlowFactor float 0.5

@common
#include "shaders/post/post.glsl"

@pass Shrink
@fragment
void main() {
  vec4 d = vec4(_PixOffset.zw, -_PixOffset.zw);
  Emit((Picture(v_Uv + d.xy) + Picture(v_Uv + d.zy) + Picture(v_Uv + d.xw) + Picture(v_Uv + d.zw)) * 0.25);
}

@pass Screen
@fragment
void main() {
  vec3 glow = Box(_BlurTex, v_Uv, 1.0);
  Emit(1.0 - (1.0 - Picture(v_Uv)) * (1.0 - glow * glow * _GlowFactor));
}
