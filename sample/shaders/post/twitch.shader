@shader Post/Twitch
@property _MainTex texture white
@property _Strength float 0.03

@common
#include "shaders/post/post.glsl"

@pass Split
@fragment
void main() {
  vec2 d = vec2(_Strength * (0.75 + 0.25 * sin(q_Time.x * 40.0)), 0.0);
  Emit(vec3(Picture(v_Uv + d).r, Picture(v_Uv).g, Picture(v_Uv - d).b));
}
