@shader Custom/Particles/Additive
@queue transparent
@property _TintColor color 0.5 0.5 0.5 0.5
@property _MainTex texture white

@common
// A glow that cutscenes scroll upwards through the texture offset.
varying vec2 v_Uv;
varying vec4 v_Color;

@pass
@blend src_alpha one
@depth_write off
@cull off
@vertex
void main() {
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  v_Color = a_Color * _TintColor * 2.0;
  gl_Position = ClipPosition();
}
@fragment
void main() {
  o_Color = texture(_MainTex, v_Uv) * v_Color;
}
