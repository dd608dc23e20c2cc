#include "graphics/game_quality_setting.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"
#include "graphics/shader_manager.h"
#include "stage/daytime/day_time_components.h"
#include "stage/stage_manager.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, SightCountsReachTheStageAndDayTimeMaterialsAreRebound) {
  Start();
  // Without a stage the counts are only kept.
  EXPECT_FALSE(Lua<bool>("return GameQualitySetting.SetSightCount(12)"));
  EXPECT_EQ(StageManager::Instance().GetSightCount(), 12);
  EXPECT_FALSE(Lua<bool>("return GameQualitySetting.SetSightCountMax(8)"));
  EXPECT_EQ(StageManager::Instance().GetSightCount(), 12);

  // A material takes the shader that the engine now finds under its shader's name.
  const auto shaderNamed = [](std::string_view name) {
    return MakeRef<Shader>(std::make_unique<ShaderSource>(
        ShaderSource::Parse(fmt::format("@shader {}\n@pass\n@vertex\nvoid main() {{ gl_Position = vec4(0.0); "
                                        "}}\n@fragment\nvoid main() {{ o_Color = vec4(1.0); }}\n",
                                        name))));
  };
  // The tinted renderer lies outside the object, which reaches it only through its day-time component.
  const Handle<MeshRenderer> tinted = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  const auto material = MakeRef<Material>(shaderNamed("Test/DayTime"));
  tinted->SetSharedMaterial(material);
  const Ref<Shader> engines = shaderNamed("Test/DayTime");
  const Handle<SceneObject> object = SceneObject::CreateDormant();
  object->AddComponent<DayTimeMaterial>()->_renderer = tinted;
  object->Wake();
  ShaderManager::Instance()._ReplaceShader(object);
  EXPECT_EQ(material->GetShader(), engines);

  // The look-ups are kept by the hash of the name, which these two names share.
  const Ref<Shader> found = shaderNamed("Test/abaC");
  const auto first = MakeRef<Material>(found), second = MakeRef<Material>(shaderNamed("Test/acab"));
  ShaderManager::Instance()._ReplaceShader(first);
  ShaderManager::Instance()._ReplaceShader(second);
  EXPECT_EQ(second->GetShader(), found);
}

}  // namespace
}  // namespace quorvel
