/*
 * Gives the numeric ids that tell the kinds of stored block apart, and the two shapes of a curve.
 * The high digits group related kinds, but only loosely: one param sits among the properties and
 * two properties sit far above the others, so a range test on an id does not reliably tell its
 * group.
 */
#pragma once

namespace quorvel::cinema {

/// The type ids of the core's blocks. Stored files depend on every value.
struct DataType {
  static constexpr int NONE = 0;
  static constexpr int ASSET = 0x0001;
  static constexpr int RES = 0x0002;
  static constexpr int ACTOR = 0x1000;
  static constexpr int TRACKWND = 0x1001;
  static constexpr int PROPERTY = 0x2000;
  static constexpr int PROPERTY_REFLECT = 0x2001;
  // The low digits do not line up with the params: adding 0x1000 to this id gives 0x3002,
  // PARAM_QUATERNION, while PARAM_INT is 0x3003. Pairs have to be matched by name.
  static constexpr int PROPERTY_REFLECT_INT = 0x2002;
  static constexpr int PROPERTY_REFLECT_FLOAT = 0x2003;
  static constexpr int PROPERTY_REFLECT_BOOL = 0x2004;
  static constexpr int PROPERTY_REFLECT_VEC2 = 0x2005;
  static constexpr int PROPERTY_REFLECT_VEC3 = 0x2006;
  static constexpr int PROPERTY_REFLECT_QUAT = 0x2007;
  static constexpr int PROPERTY_REFLECT_COLOR = 0x2008;
  static constexpr int PROPERTY_REFLECT_OBJECT = 0x2009;
  static constexpr int PROPERTY_REFLECT_TRANSFORM = 0x200A;
  static constexpr int PROPERTY_REFLECT_STRING = 0x200B;
  static constexpr int PROPERTY_REFLECT_ENUM = 0x200C;
  static constexpr int PROPERTY_REFLECT_TEXTURE = 0x200D;
  static constexpr int PROPERTY_REFLECT_AUDIOCLIP = 0x200E;
  static constexpr int PROPERTY_REFLECT_ANIMATIONCLIP = 0x200F;
  static constexpr int PROPERTY_COMPONENT = 0x2101;
  static constexpr int PROPERTY_CUSTOM = 0x2800;
  static constexpr int PROPERTY_TRANSFORM_POSITION = 0x2801;
  static constexpr int PROPERTY_TRANSFORM_ROTATION = 0x2802;
  static constexpr int PROPERTY_TRANSFORM_ZOOM = 0x2803;
  static constexpr int PROPERTY_TRANSFORM_PARENT = 0x2804;
  static constexpr int PROPERTY_TRANSFORM_ENABLE = 0x2805;
  // A param id inside the property group, so a test for 0x3000 and up misses it.
  static constexpr int PARAM_TRANSFORM_ROTATION = 0x2806;
  static constexpr int PROPERTY_ANIMATION_PLAY = 0x2810;
  static constexpr int PROPERTY_PARTICLE_PLAY = 0x2811;
  static constexpr int PROPERTY_AUDIO_PLAY = 0x2821;
  // Despite its prefix, this is the id that ParamData, the base of the key values, returns.
  static constexpr int PROPERTY_PARAM = 0x3000;
  static constexpr int PARAM_VECTOR3 = 0x3001;
  static constexpr int PARAM_QUATERNION = 0x3002;
  static constexpr int PARAM_INT = 0x3003;
  static constexpr int PARAM_FLOAT = 0x3004;
  static constexpr int PARAM_BOOL = 0x3005;
  static constexpr int PARAM_VECTOR2 = 0x3006;
  static constexpr int PARAM_COLOR = 0x3007;
  static constexpr int PARAM_STRING = 0x3008;
  static constexpr int PARAM_OBJECT = 0x3009;
  static constexpr int PARAM_TRANSFORM = 0x300A;
  static constexpr int PARAM_ENUM = 0x300B;
  static constexpr int PARAM_ASSET = 0x300C;
  static constexpr int PARAM_TEXTURE = 0x300D;
  static constexpr int PARAM_AUDIOCLIP = 0x300E;
  static constexpr int PARAM_ANIMATIONCLIP = 0x300F;
  static constexpr int PARAM_ANIMATION_PLAY = 0x3010;
  static constexpr int PARAM_PARTICLE_PLAY = 0x3011;
  static constexpr int PARAM_TRANSFORM_POSITION = 0x3012;
  static constexpr int PARAM_AUDIO_PLAY = 0x3021;
  static constexpr int PARAM_COMPONENT = 0x3101;
  // Has four components and stands apart from PARAM_VECTOR2 and PARAM_VECTOR3.
  static constexpr int PARAM_VECTOR = 0x3102;
  static constexpr int KEYFRAME = 0x4000;
  // EventData derives from KeyFrameData but returns this id, so a test for KEYFRAME does not match
  // events.
  static constexpr int EVENT = 0x5000;
  static constexpr int CINEMA = 0x6000;
  static constexpr int CINEMACOMMON = 0x6001;
  // This id and the next are properties although they lie far above the 0x2000 group.
  static constexpr int PROPERTY_AUDIO_VOLUME = 0x8000;
  static constexpr int PROPERTY_TRANSFORM_LAYER = 0x8003;
};

enum class CurveType : unsigned char { LINE, BEZIER };

}  // namespace quorvel::cinema
