@shader Sample/Character
@tag RenderType Opaque
@property _MainTex texture white
@property _TintColor1 color 0.62 0.33 0.18 1
@property _TintColor2 color 0.3 0.66 0.42 1
@property _TintColor3 color 1 0.82 0.68 1
@property _Glow color 1 1 1 0

@common
#include "lighting"
#include "fog"
varying vec3 v_World;
varying vec3 v_Normal;
varying vec3 v_Tint;
varying vec2 v_Uv;

@pass
@vertex
void main() {
  // The first three of the palette's sixteen columns are hair, cloth and skin.
  int column = int(a_Uv0.x * 16.0);
  v_Tint = column == 0 ? _TintColor1.rgb : column == 1 ? _TintColor2.rgb : column == 2 ? _TintColor3.rgb : vec3(1.0);
  v_World = WorldPosition();
  v_Normal = WorldNormal();
  v_Uv = a_Uv0.xy;
  gl_Position = WorldToClip(v_World);
}
@fragment
void main() {
  vec3 normal = normalize(v_Normal);
  vec3 surface = mix(texture(_MainTex, v_Uv).rgb * v_Tint, _Glow.rgb, _Glow.a);
  // A little more of the sky's light from the viewer's side keeps a face readable against the sun.
  float fill = 1.0 + 0.35 * saturate(dot(normal, ToCamera(v_World)));
  vec3 light = Ambient(normal) * fill + MainLight(v_World, normal) + PixelLights(v_World, normal);
  o_Color = vec4(ApplyFog(surface * min(light, 1.1), v_World), 1.0);
}
