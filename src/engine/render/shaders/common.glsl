// Read by both stages of every shader.
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;

uniform mat4 q_Model;
uniform vec2 q_Object;  // x: receives shadows; y: bit set of the lights that reach its layer
uniform mat4 q_View;
uniform mat4 q_Projection;
uniform mat4 q_ViewProjection;
uniform mat4 q_InverseViewProjection;
uniform vec3 q_CameraPosition;
uniform vec4 q_CameraClip;  // near, far, orthographic, 1 / far
uniform vec4 q_Viewport;    // width, height, 1 / width, 1 / height
uniform vec4 q_Time;        // seconds, seconds / 20, last frame's seconds, frame

#define saturate(x) clamp(x, 0.0, 1.0)
vec2 Tiled(vec2 uv, vec4 tiling) { return uv * tiling.xy + tiling.zw; }

float Luminance(vec3 color) { return dot(color, vec3(0.22, 0.707, 0.071)); }
vec4 WorldToClip(vec3 world) { return q_ViewProjection * vec4(world, 1.0); }
vec3 ToCamera(vec3 world) { return normalize(q_CameraPosition - world); }
vec2 ScreenUv(vec4 clip) { return clip.xy / clip.w * 0.5 + 0.5; }
float EyeDepth(vec3 world) { return -(q_View * vec4(world, 1.0)).z; }

#ifdef VERTEX
#define varying out
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Uv0;
layout(location = 5) in vec4 a_Uv1;
layout(location = 6) in vec4 a_Uv2;
layout(location = 7) in vec4 a_Uv3;

#ifdef SKINNED
layout(location = 8) in vec4 a_Bones;
layout(location = 9) in vec4 a_Weights;
layout(std140) uniform QBones { mat4 q_Bones[256]; };

mat4 ObjectToWorld() {
  ivec4 bones = clamp(ivec4(a_Bones), 0, 255);
  return q_Bones[bones.x] * a_Weights.x + q_Bones[bones.y] * a_Weights.y +
         q_Bones[bones.z] * a_Weights.z + q_Bones[bones.w] * a_Weights.w;
}
#else
mat4 ObjectToWorld() { return q_Model; }
#endif

vec3 WorldPosition() { return (ObjectToWorld() * vec4(a_Position, 1.0)).xyz; }
vec4 ClipPosition() { return WorldToClip(WorldPosition()); }
vec4 WorldTangent() { return vec4(normalize(mat3(ObjectToWorld()) * a_Tangent.xyz), a_Tangent.w); }

// The cofactors keep normals upright under uneven scale without an inverse.
vec3 WorldNormal() {
  mat3 m = mat3(ObjectToWorld());
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return normalize(cofactors * a_Normal) * sign(dot(m[0], cofactors[0]));
}
#else
#define varying in
layout(location = 0) out vec4 o_Color;
#endif
