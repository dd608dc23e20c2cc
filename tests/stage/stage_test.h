#pragma once

#include "engine/assets/asset_file.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "scene/game_scene.h"
#include "stage/records/all_records.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"
#include "stage/stage_path_helper.h"
#include "support/game/game_test.h"

namespace quorvel::test {

class StageTest : public GameTest {
 public:
  using GameTest::GameTest;

  /// A facade that edits `stage` itself.
  static Ref<SceneData> Edit(const Ref<EditorStageAsset>& stage) {
    auto data = MakeRef<SceneData>(MakeRef<AssetDataBase>(stage));
    data->InitDetached();
    return data;
  }

  static Ref<EditorStageAsset> Blank(int xCount, int zCount, int patchSize, float cellWidth = 2) {
    StageSettings settings;
    settings.id = 1;
    settings.xCount = xCount;
    settings.zCount = zCount;
    settings.patchSize = patchSize;
    settings.cellSize = {cellWidth, 1, cellWidth};
    return EditorStageAsset::CreateBlank(settings);
  }

  void Save(const Ref<EditorStageAsset>& stage) {
    SaveAsset(*stage, AssetFolder(), StagePathHelper::GetEditorStagePath(stage->id));
  }

  /// Loads a stage of the booted game, as the scripts do.
  Ref<SceneData> Load(int id) {
    StageManager::Instance().loadStage(id);
    EXPECT_TRUE(StepUntil([] { return StageManager::Instance().tryLoad(); }));
    return GameScene::CurrentData();
  }

  /// Boots the game and loads stage `id` around a new scene camera, with the host player in place.
  Handle<Camera> BootAndLoad(int id) {
    Boot();
    Load(id);
    const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    GameScene::Instance().SetSceneCamera(camera);
    StageManager::Instance().HostPlayerFinish();
    return camera;
  }
};

}  // namespace quorvel::test
