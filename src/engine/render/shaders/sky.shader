@shader Quorvel/Sky
@queue background
@property _SkyColor color 0.25 0.45 0.85 1
@property _HorizonColor color 0.75 0.85 0.95 1
@property _GroundColor color 0.35 0.33 0.3 1
@property _Cube cube
@keywords CUBE

@common
varying vec3 v_Direction;

@pass
@depth_write off
@cull off
@vertex
void main() {
  v_Direction = a_Position;
  gl_Position = ClipPosition();
}
@fragment
void main() {
#ifdef CUBE
  o_Color = vec4(texture(_Cube, v_Direction).rgb, 1.0);
#else
  float height = normalize(v_Direction).y;
  o_Color = mix(_HorizonColor, height > 0.0 ? _SkyColor : _GroundColor, sqrt(abs(height)));
#endif
}
