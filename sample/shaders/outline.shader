@shader Sample/Outline
@queue transparent  // so that it casts no shadow
@property _Color color 1 1 1 1
@property _Width float 3

@pass
@cull front
@vertex
void main() {
  // A block's tangents point away from its middle. The width is in thousandths of the distance, so it keeps its size.
  vec3 world = WorldPosition();
  world += WorldTangent().xyz * _Width * 0.0017 * EyeDepth(world);
  // Set back behind the model, only the line around the whole shows, and a wider line lies behind a narrower one.
  gl_Position = WorldToClip(world - ToCamera(world) * _Width * 0.12);
}
@fragment
void main() { o_Color = _Color; }
