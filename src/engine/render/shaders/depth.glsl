uniform sampler2D q_CameraDepth;
uniform sampler2D q_CameraMotion;

// The distance along the view axis of the opaque surface at a place of the camera's target.
float SceneEyeDepth(vec2 uv) {
  float depth = texture(q_CameraDepth, uv).r;
  float near = q_CameraClip.x;
  float far = q_CameraClip.y;
  return q_CameraClip.z > 0.5 ? mix(near, far, depth) : near * far / mix(far, near, depth);
}

vec3 SceneWorldPosition(vec2 uv) {
  vec4 world = q_InverseViewProjection * vec4(vec3(uv, texture(q_CameraDepth, uv).r) * 2.0 - 1.0, 1.0);
  return world.xyz / world.w;
}

// Where this pixel is now minus where it was in the camera's last picture, in texture units.
vec2 SceneMotion(vec2 uv) { return texture(q_CameraMotion, uv).xy; }
