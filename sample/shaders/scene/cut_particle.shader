@shader Game/Scene/CutParticle
@queue transparent
@property _MainTex texture white
@property _AlphaTex texture white
@property _Color color 1 1 1 1
@property _CutRect vector 0 0 1 1

@common
// A blade of cut grass: a particle that shows the tile `_CutRect` of the grass texture.
varying vec2 v_Uv;
varying vec4 v_Color;

@pass
@blend src_alpha one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Uv = _CutRect.xy + a_Uv0.xy * _CutRect.zw;
  v_Color = a_Color * _Color;
  gl_Position = ClipPosition();
}
@fragment
void main() {
  vec4 grass = texture(_MainTex, v_Uv) * v_Color;
  o_Color = vec4(grass.rgb, grass.a * texture(_AlphaTex, v_Uv).a);
}
