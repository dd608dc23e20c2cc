/*
 * Boots a client for each test and offers short ways to create actors, set the ground height and
 * wait for models. WorldTest starts without content. SampleWorldTest writes the sample files
 * before booting, and its Spawn joins Create, LoadModel and Settle.
 */
#pragma once

#include "core/game_hooks.h"
#include "engine/base/files.h"
#include "engine/scene/scene_object.h"
#include "graphics/game_quality_setting.h"
#include "steps.h"
#include "support/game/game_test.h"
#include "support/near.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/world.h"

namespace quorvel::test {

inline constexpr std::string_view kHero = "prefab/character/hero.prefab";
inline constexpr std::string_view kLlama = "prefab/character/llama.prefab";
inline constexpr std::string_view kSword = "prefab/character/sword.prefab";
inline constexpr std::string_view kCottage = "prefab/building/cottage.prefab";

/// A running client without content.
class WorldTest : public GameTest {
 public:
  void SetUp() override { Boot(); }

  template <class T = Actor>
  Ref<T> Create(int64_t id, Vec3 position = kZero, uint8_t type = World::ACTOR) {
    // For an id in use CreateEntity returns the existing entity, which is then moved. T must fit
    // type, since the cast result is used at once.
    const Ref<T> entity = World::Current()->CreateEntity(type, id).Cast<T>();
    entity->GetMovableObject()->SetPosition(position);
    return entity;
  }

  static void SetTerrainHeight(float height) {
    GameFunction::Instance().funGetCellHeight = [] { return 1.0f; };
    // The hook is used after this call has returned, so it holds its own copy of height.
    GameFunction::Instance().funGetTerrainHeight = [height](float, float) { return height; };
  }
};

/// A running client with the sample's hero and buildings.
class SampleWorldTest : public WorldTest {
 public:
  void SetUp() override {
    // The folder has to exist before the shaders are copied into it. Boot is called here directly,
    // since it must come after the files are written.
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteHero(content);
    sample::WriteBuildings(content);
    Boot();
    GameQualitySetting::SetProfileLevel(Actor::qualityLevelOutlineShow);
  }

  /// An actor whose model has loaded and is shown.
  Ref<Actor> Spawn(int64_t id, Vec3 position = kZero, std::string_view path = kHero, uint8_t type = World::ACTOR) {
    const Ref<Actor> actor = Create(id, position, type);
    actor->LoadModel(path);
    Settle(*actor);
    return actor;
  }

  void Settle(Actor& actor) {
    // The parent model is waited for only if the actor has one.
    EXPECT_TRUE(StepUntil([&] {
      return actor.IsAllModelLoaded() && !actor.IsMaterialLoading() &&
             (!actor.GetParentModel() || actor.IsParentModelLoaded());
    }));
    Step(3);
  }
};

}  // namespace quorvel::test
