@shader Game/Scene/FarMesh
@tag RenderType Opaque
@property _MainTex texture white
@property _LogicCull vector 0 0 0 0
@property _PlayerPos vector 0 0 0 0
@property _CullCamDis float 1000

@common
// The far stand-ins of a node's items, on an atlas of 4 by 4 tiles. Each vertex carries its instance's world x and z
// in uv.zw; an instance near the host player, where the items themselves show, or beyond the far clip, is hidden.
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec3 v_Normal;
varying vec2 v_Uv;
varying float v_Hidden;

@pass
@vertex
void main() {
  v_World = WorldPosition();
  v_Normal = WorldNormal();
  v_Uv = a_Uv0.xy;
  float near = step(distance(a_Uv0.zw, _PlayerPos.xz), _LogicCull.z);
  float far = step(_CullCamDis, distance(a_Uv0.zw, q_CameraPosition.xz));
  v_Hidden = max(near, far);
  gl_Position = v_Hidden > 0.5 ? vec4(0.0, 0.0, -2.0, 1.0) : WorldToClip(v_World);
}
@fragment
void main() {
  if (v_Hidden > 0.5) discard;
  vec3 color = texture(_MainTex, v_Uv).rgb;
  vec3 normal = normalize(v_Normal);
  o_Color = vec4(ApplyFog(color * (Ambient(normal) + MainLight(v_World, normal)), v_World), 1.0);
}
