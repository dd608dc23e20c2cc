@shader Post/Vignette
@property _MainTex texture white
@property _Color color 0 0 0 1
@property _Param vector 0 0 0.7 0.8

@common
#include "shaders/post/post.glsl"

@pass Darken
@fragment
void main() {
  // _Param holds the centre, the inner radius and the width of the ring.
  float ring = saturate((length(v_Uv * 2.0 - 1.0 - _Param.xy) - _Param.z) / max(_Param.w, 0.001));
  Emit(mix(Picture(v_Uv), _Color.rgb, smoothstep(0.0, 1.0, ring) * _Color.a));
}
