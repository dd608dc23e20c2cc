@shader UI/Particle Clipped
@queue transparent
@tag RenderType Transparent
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _MinX float -1e9
@property _MinY float -1e9
@property _MaxX float 1e9
@property _MaxY float 1e9

@common
varying vec4 v_Color;
varying vec2 v_Uv;
varying vec2 v_World;

@pass
@blend src_alpha one_minus_src_alpha one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  vec3 world = WorldPosition();
  v_Color = a_Color * _Color;
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  v_World = world.xy;
  gl_Position = WorldToClip(world);
}
@fragment
void main() {
  // A clipping mask writes its world rectangle into the renderer's values.
  if (v_World != clamp(v_World, vec2(_MinX, _MinY), vec2(_MaxX, _MaxY))) discard;
  o_Color = texture(_MainTex, v_Uv) * v_Color;
}
