@shader Scene/Mirror
@property _ReflectionTex texture gray

@common
varying vec2 v_Uv;
varying vec4 v_Clip;

@pass
@vertex
void main() {
  v_Uv = a_Uv0.xy;
  gl_Position = v_Clip = ClipPosition();
}
@fragment
void main() {
  o_Color = texture(_ReflectionTex, ScreenUv(v_Clip));
}
