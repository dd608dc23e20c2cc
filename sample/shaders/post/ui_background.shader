@shader Post/UIBackground
@property _MainTex texture white

@common
#include "shaders/post/post.glsl"

@pass BlurVertical
@fragment
void main() { Emit(Blur(v_Uv, vec2(0.0, 1.0))); }

@pass BlurHorizontal
@fragment
void main() { Emit(Blur(v_Uv, vec2(1.0, 0.0))); }
