@shader Post/Lut
@property _MainTex texture white
@property _LutTex texture white

@common
#include "shaders/post/post.glsl"

@pass Grade
@fragment
void main() { Emit(Graded(_LutTex, Picture(v_Uv))); }
