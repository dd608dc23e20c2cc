@shader Sample/Face
@queue alpha_test
@property _EyeTex texture clear
@property _MouthTex texture clear
@property _OffsetEye vector 0 0 0 0
@property _OffsetMouth vector 0 0 0 0
@property NO_USE_MATERIAL_EFFECT float 1

@common
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec3 v_Normal;
varying vec2 v_Uv;

@pass
@offset -1 -1
@vertex
void main() {
  v_World = WorldPosition();
  v_Normal = WorldNormal();
  // A sheet has four moods side by side; an offset of a quarter picks the next.
  v_Uv = a_Uv0.xy * vec2(0.25, 1.0);
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  vec4 eye = texture(_EyeTex, v_Uv + _OffsetEye.xy);
  vec4 mouth = texture(_MouthTex, v_Uv + _OffsetMouth.xy);
  vec4 feature = eye.a > mouth.a ? eye : mouth;
  if (feature.a < 0.4) discard;
  vec3 normal = normalize(v_Normal);
  vec3 light = Ambient(normal) * 1.35 + MainLight(v_World, normal);
  o_Color = vec4(ApplyFog(feature.rgb * min(light, 1.1), v_World), 1.0);
}
