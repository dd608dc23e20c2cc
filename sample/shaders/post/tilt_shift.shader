@shader Post/TiltShift
@property _MainTex texture white
@property _SubTex texture black
@property _SharpBand float 0.12

@common
#include "shaders/post/post.glsl"

@pass Shrink
@fragment
void main() { Emit(Box(_MainTex, v_Uv, 1.0)); }

@pass BlurVertical
@fragment
void main() { Emit(Blur(v_Uv, vec2(0.0, 1.0))); }

@pass BlurHorizontal
@fragment
void main() { Emit(Blur(v_Uv, vec2(1.0, 0.0))); }

@pass Mix
@fragment
void main() { Emit(mix(Picture(v_Uv), texture(_SubTex, v_Uv).rgb, smoothstep(_SharpBand, _SharpBand + 0.25, abs(v_Uv.y - 0.5)))); }
