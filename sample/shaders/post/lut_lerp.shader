@shader Post/LutLerp
@property _MainTex texture white
@property _LutA texture white
@property _LutB texture white
@property _Weight float 1
@property _Factor float 1

@common
#include "shaders/post/post.glsl"

@pass One
@fragment
void main() { Emit(mix(Picture(v_Uv), Graded(_LutA, Picture(v_Uv)), _Factor)); }

@pass Two
@fragment
void main() {
  vec3 color = Picture(v_Uv);
  Emit(mix(color, mix(Graded(_LutB, color), Graded(_LutA, color), _Weight), _Factor));
}
