@shader Quorvel/Motion
@property _MainTex texture white

@common
#include "image"

@pass
@fragment
uniform mat4 _ClipToPreviousClip;
void main() {
  vec4 clip = vec4(vec3(v_Uv, texture(_MainTex, v_Uv).r) * 2.0 - 1.0, 1.0);
  o_Color = vec4(v_Uv - ScreenUv(_ClipToPreviousClip * clip), 0.0, 1.0);
}
