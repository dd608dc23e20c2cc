@shader UI/Text Outline
@queue transparent
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _ClipRect vector -1e9 -1e9 1e9 1e9
@property _OutlineColor color 0 0 0 1
@property _OutlineWidth float 1.5

@common
varying vec4 v_Color;
varying vec4 v_UvAndPlace;
// The glyph's rectangle in the atlas, which the outline effect writes into the tangents.
varying vec4 v_Glyph;

@pass
@blend src_alpha one_minus_src_alpha one one_minus_src_alpha
@depth_write off
@cull off
@vertex
void main() {
  v_Color = a_Color * _Color;
  v_UvAndPlace = vec4(Tiled(a_Uv0.xy, _MainTex_ST), a_Position.xy);
  v_Glyph = vec4(min(a_Tangent.xy, a_Tangent.zw), max(a_Tangent.xy, a_Tangent.zw));
  gl_Position = ClipPosition();
}
@fragment
float Coverage(vec2 uv) {
  // Nothing of the neighbouring glyphs leaks in.
  return uv == clamp(uv, v_Glyph.xy, v_Glyph.zw) ? texture(_MainTex, uv).a : 0.0;
}

void main() {
  vec2 place = v_UvAndPlace.zw, uv = v_UvAndPlace.xy;
  if (place != clamp(place, _ClipRect.xy, _ClipRect.zw)) discard;
  vec2 d = _OutlineWidth / vec2(textureSize(_MainTex, 0));
  float ring = 0.0;
  for (int i = 0; i < 8; ++i) {
    float angle = float(i) * 0.7853982;
    ring = max(ring, Coverage(uv + vec2(cos(angle), sin(angle)) * d));
  }
  float body = Coverage(uv);
  vec4 outline = vec4(_OutlineColor.rgb, _OutlineColor.a * ring);
  vec4 glyph = vec4(texture(_MainTex, uv).rgb, body) * v_Color;
  o_Color = vec4(mix(outline.rgb, glyph.rgb, glyph.a), max(glyph.a, outline.a * v_Color.a));
}
