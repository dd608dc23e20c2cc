/*
 * Ties shader property names to integer ids and sends the shared shader values to the engine's
 * global property set. One table drives three things: filling the ids, overriding one by name, and
 * publishing them through reflection. `InitShaderProperty` has to run before `UpdateProperty`,
 * which would otherwise send its values under id 0. Other code writes the value fields at will,
 * and the next update passes them on.
 */
#include "graphics/shader_globals.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/shader.h"
#include "engine/render/screen.h"
#include "foundation/engine_util.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"

namespace quorvel {
namespace {

using Ids = ShaderPropertyIds;

struct IdEntry {
  const char* name;
  const char* property;
  int* id;
};

// The first string is the name that overrides and reflection use, the second the shader's own.
// They can differ in more than style: `MAIN_COLOR_TINT` stands for `_TintColorMain`.
constexpr IdEntry kIds[] = {
    {"COLOR", "_Color", &Ids::COLOR},
    {"SKY_COLOR", "_SkyColor", &Ids::SKY_COLOR},
    {"FOG_COLOR", "_FogColor", &Ids::FOG_COLOR},
    {"LUT_A", "_LutA", &Ids::LUT_A},
    {"LUT_B", "_LutB", &Ids::LUT_B},
    {"WEIGHT", "_Weight", &Ids::WEIGHT},
    {"FACTOR", "_Factor", &Ids::FACTOR},
    {"BLUR_TEXTURE", "_BlurTex", &Ids::BLUR_TEXTURE},
    {"PIX_OFFSET", "_PixOffset", &Ids::PIX_OFFSET},
    {"GLOW_FACTOR", "_GlowFactor", &Ids::GLOW_FACTOR},
    {"LutTex", "_LutTex", &Ids::LutTex},
    {"LOOP_TIME", "_G_LoopTime", &Ids::LOOP_TIME},
    {"SCREEN_SIZE", "_G_ScreenSize", &Ids::SCREEN_SIZE},
    {"HOST_POS", "_G_HostPos", &Ids::HOST_POS},
    {"LIGHT_POS", "_G_LightPos", &Ids::LIGHT_POS},
    {"LIGHT_COLOR", "_G_LightColor", &Ids::LIGHT_COLOR},
    {"LIGHT_PARAMS", "_G_LightParams", &Ids::LIGHT_PARAMS},
    {"GLOBAL_CUBE_REFLECTION_INTENSITY", "_GlobalCubeReflectionIntensity", &Ids::GLOBAL_CUBE_REFLECTION_INTENSITY},
    {"MAIN_TEX", "_MainTex", &Ids::MAIN_TEX},
    {"ALPHA_TEX", "_AlphaTex", &Ids::ALPHA_TEX},
    {"MASK_TEX", "_MaskTex", &Ids::MASK_TEX},
    {"MAIN_COLOR_TINT", "_TintColorMain", &Ids::MAIN_COLOR_TINT},
    {"MASK_COLOR1_TINT", "_TintColor1", &Ids::MASK_COLOR1_TINT},
    {"MASK_COLOR2_TINT", "_TintColor2", &Ids::MASK_COLOR2_TINT},
    {"MASK_COLOR3_TINT", "_TintColor3", &Ids::MASK_COLOR3_TINT},
    {"SPEC_COLOR", "_SpecColor", &Ids::SPEC_COLOR},
    {"SHADOW_COLOR", "_SColor", &Ids::SHADOW_COLOR},
    {"GRASS_WAVE_CYCLE", "_G_GRASS_WAVE_CYCLE", &Ids::GRASS_WAVE_CYCLE},
    {"PARAM_SCENE_COPY", "_G_SceneCopy", &Ids::PARAM_SCENE_COPY},
};

// Both components must be non-zero for the inverses to be finite.
Vec4 WithInverses(Vec2 size) { return {size.x, size.y, 1 / size.x, 1 / size.y}; }

}  // namespace

// Running this again also undoes earlier overrides, since it resolves each id from the table.
void ShaderPropertyIds::InitShaderProperty() {
  for (const IdEntry& entry : kIds) *entry.id = Shader::IdOf(entry.property);
}

// Expects the table's name, such as `COLOR`, not `_Color`. An unknown name is logged and changes
// no id.
void ShaderPropertyIds::OverrideShaderPropertyID(std::string_view propName, std::string_view propStr) {
  const auto* entry = std::ranges::find_if(kIds, [&](const IdEntry& each) { return each.name == propName; });
  if (entry == std::end(kIds)) return Log::Warning("GameGraphics::OverrideShaderPropertyID propName error{}", propName);
  *entry->id = Shader::IdOf(propStr);
}

ShaderGlobalProperty::ShaderGlobalProperty() : screenSize(WithInverses(Screen::Size())) {}

void ShaderGlobalProperty::UpdateProperty() {
  PropertySet& globals = Shader::Globals();
  const float now = EngineUtil::realtimeSinceStartup();
  // At 75.5 seconds this gives (0.5, 5.5, 15.5, 15.5). Small wrapped values keep their fractions
  // precise however long the game runs.
  loopTime = {Wrap(now, 1), Wrap(now, 10), Wrap(now, 30), Wrap(now, 60)};
  globals.SetVector(Ids::LOOP_TIME, loopTime);

  int width = 0, height = 0;
  GameQualitySetting::GetScenetRTSize(width, height);
  // The comparison is crossed because the height is stored in x and the width in y. A 1280 by 720
  // target is kept as (720, 1280, 1/720, 1/1280), and is sent again only when one of the two
  // changes.
  if (height != ToInt(screenSize.x) || width != ToInt(screenSize.y)) {
    screenSize = WithInverses(Vec2(height, width));
    globals.SetVector(Ids::SCREEN_SIZE, screenSize);
  }
  // From here on the values are sent on each call without a check for change, so their writers
  // need not flag anything.
  globals.SetVector(Ids::HOST_POS, hostPos);
  globals.SetVector(Ids::LIGHT_POS, lightPos);
  globals.SetVector(Ids::LIGHT_COLOR, lightColor.ToVec4());
  globals.SetVector(Ids::LIGHT_PARAMS, lightParams);
  globals.SetFloat(Ids::GLOBAL_CUBE_REFLECTION_INTENSITY, globalCubeReflectionIntensity);
}

void DescribeShaderGlobals(reflect::Registry& types) {
  using Values = ShaderGlobalProperty;
  types.Class<Values>("ShaderGlobalProperty")
      .Field("loopTime", &Values::loopTime)
      .Field("screenSize", &Values::screenSize)
      .Field("hostPos", &Values::hostPos)
      .Field("lightPos", &Values::lightPos)
      .Field("lightColor", &Values::lightColor)
      .Field("lightParams", &Values::lightParams)
      .Field("globalCubeReflectionIntensity", &Values::globalCubeReflectionIntensity);
  auto graphics = types.Extend<GameGraphics>();
  // The registry gets the address of the id, so readers see later overrides. As the fields are
  // read-only, reflected code changes an id through `OverrideShaderPropertyID`.
  for (const IdEntry& entry : kIds) graphics.StaticField(entry.name, entry.id, reflect::kReadOnly);
  graphics.StaticMethod("InitShaderProperty", &Ids::InitShaderProperty)
      .StaticMethod("OverrideShaderPropertyID", &Ids::OverrideShaderPropertyID);
}

}  // namespace quorvel
