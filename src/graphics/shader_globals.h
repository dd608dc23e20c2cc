#pragma once

#include <string_view>

#include "engine/base/lifetime/object.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The ids of the shader properties that the game sets. All are 0 until `InitShaderProperty`.
struct ShaderPropertyIds {
  static inline int COLOR, SKY_COLOR, FOG_COLOR;
  static inline int LUT_A, LUT_B, WEIGHT, FACTOR, LutTex;
  static inline int BLUR_TEXTURE, PIX_OFFSET, GLOW_FACTOR;
  static inline int LOOP_TIME, SCREEN_SIZE, HOST_POS, LIGHT_POS, LIGHT_COLOR, LIGHT_PARAMS;
  static inline int GLOBAL_CUBE_REFLECTION_INTENSITY, GRASS_WAVE_CYCLE, PARAM_SCENE_COPY;
  static inline int MAIN_TEX, ALPHA_TEX, MASK_TEX;
  static inline int MAIN_COLOR_TINT, MASK_COLOR1_TINT, MASK_COLOR2_TINT, MASK_COLOR3_TINT, SPEC_COLOR, SHADOW_COLOR;

  static void InitShaderProperty();
  /// Points the id called `propName` at another shader property.
  static void OverrideShaderPropertyID(std::string_view propName, std::string_view propStr);
};

/// The values that every shader may read. Their owners write them; `UpdateProperty` sends them once a frame.
struct ShaderGlobalProperty : Object {
  ShaderGlobalProperty();
  void UpdateProperty();

  /// The real time, wrapped at 1, 10, 30 and 60 seconds.
  Vec4 loopTime;
  /// Shaders expect the height first: (height, width, 1 / height, 1 / width).
  Vec4 screenSize;
  Vec4 hostPos{0, 0, 0, 1};
  Vec4 lightPos;
  Color lightColor;
  /// The host light's radius without reduction, 1 / range, and intensity.
  Vec4 lightParams;
  float globalCubeReflectionIntensity = 1;
};

/// Adds the ids to the description of `GameGraphics`.
void DescribeShaderGlobals(reflect::Registry& types);

}  // namespace quorvel
