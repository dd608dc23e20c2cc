@shader Quorvel/Lit
@tag RenderType Opaque
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _Cutoff float 0.5
@property _Cull float 2
@keywords ALPHA_TEST

@common
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec3 v_Normal;
varying vec3 v_VertexLight;
varying vec4 v_Color;
varying vec4 v_Uv;

@pass
@cull [_Cull]
@vertex
void main() {
  v_World = WorldPosition();
  v_Normal = WorldNormal();
  v_VertexLight = VertexLights(v_World, v_Normal);
  v_Color = a_Color * _Color;
  v_Uv = vec4(Tiled(a_Uv0.xy, _MainTex_ST), a_Uv1.xy);
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  vec4 surface = texture(_MainTex, v_Uv.xy) * v_Color;
#ifdef ALPHA_TEST
  if (surface.a < _Cutoff) discard;
#endif
  vec3 normal = normalize(v_Normal);
  vec3 light = BakedLight(v_Uv.zw, normal) + MainLight(v_World, normal) + PixelLights(v_World, normal) + v_VertexLight;
  o_Color = vec4(ApplyFog(surface.rgb * light, v_World), 1.0);
}
