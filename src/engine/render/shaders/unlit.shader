@shader Quorvel/Unlit
@tag RenderType Opaque
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _SrcBlend float 1
@property _DstBlend float 0
@property _ZWrite float 1
@property _ZTest float 4
@property _Cull float 2

@common
varying vec4 v_Color;
varying vec2 v_Uv;

@pass
@blend [_SrcBlend] [_DstBlend]
@depth_write [_ZWrite]
@depth_test [_ZTest]
@cull [_Cull]
@vertex
void main() {
  v_Color = a_Color * _Color;
  v_Uv = Tiled(a_Uv0.xy, _MainTex_ST);
  gl_Position = ClipPosition();
}
@fragment
void main() { o_Color = texture(_MainTex, v_Uv) * v_Color; }
