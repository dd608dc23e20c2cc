@shader Post/Sharpen
@property _MainTex texture white
@property _sampleScale float 1
@property _lerp float -1

@common
#include "shaders/post/post.glsl"

@pass Sharpen
@fragment
void main() { Emit(mix(Picture(v_Uv), Box(_MainTex, v_Uv, 0.5 * _sampleScale), _lerp)); }
