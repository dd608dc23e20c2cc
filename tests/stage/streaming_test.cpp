/*
 * Checks how saved stages are loaded and streamed around a camera: which nodes, meshes, materials
 * and records are present at a given moment, and what is left after a stage ends. Tests mostly
 * save their assets, boot, call Enter to load a stage with the camera in place and Fly to move it
 * and run frames, then read the scene's visible nodes. Building is spread over frames, so the
 * number of frames a test grants is part of what it checks. Several settings are static and are
 * put back by the tests that change them.
 */
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/engine_util.h"
#include "foundation/helpers/mesh_data.h"
#include "foundation/path_tools.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_mesher.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/cell_util.h"
#include "stage/export/export_data_factory.h"
#include "stage/stage_test.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

class StreamingTest : public test::StageTest {
 public:
  GameScene& Scene() { return GameScene::Instance(); }

  // The camera is made on the first call and used again by later ones, so a test can go from stage
  // to stage with the same eye.
  Ref<SceneData> Enter(int id) {
    const Ref<SceneData> stage = Load(id);
    if (!camera) camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    Scene().SetSceneCamera(camera);
    StageManager::Instance().HostPlayerFinish();
    return stage;
  }

  // The camera jumps at once, tilted 25 degrees; the frames are the time the scene gets to swap
  // nodes and build what is new.
  void Fly(Vec3 position, float yaw, int frames) {
    camera->GetTransform()->SetLocalPose(position, FromEuler(25, yaw, 0));
    Step(frames);
  }

  /// The heights of the tops that are drawn over a point.
  std::vector<float> DrawnTops(float x, float z) {
    // One height is added for each drawn quad over the point, so a size of 1 means the ground is
    // drawn exactly once, 0 a hole and 2 an overlap.
    std::vector<float> heights;
    for (const Handle<SceneNode>& node : Scene().VisibleList()) {
      const auto terrain = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
      if (!terrain || !terrain->TopRenderer() || !terrain->TopRenderer()->SharedMesh() ||
          !node->GetRect().Contains({x, z}))
        continue;
      const Mesh& mesh = *terrain->TopRenderer()->SharedMesh();
      // The height given here does not matter, as only x and z are compared afterwards.
      const Vec3 local = terrain->TopRenderer()->GetTransform()->PointToLocal({x, 0, z});
      // Six indices make one quad, and its third and fourth index name opposite corners, the low
      // and the high one.
      for (size_t i = 0; i < mesh.Indices().size(); i += 6) {
        const Vec3 low = mesh.Positions()[mesh.Indices()[i + 2]], high = mesh.Positions()[mesh.Indices()[i + 3]];
        if (Rect::FromMinMax({low.x, low.z}, {high.x, high.z}).Contains({local.x, local.z})) heights.push_back(low.y);
      }
    }
    return heights;
  }

  Handle<Camera> camera;
};

/// A view that only keeps what the stage hands it, in place of the scene.
struct ListingView final : Object, StageView {
  void Load(const Ref<AssetDataBase>& assetData, bool editMode) override {
    edit = editMode;
    data = MakeRef<SceneData>(assetData);
    // Init is given this view, through which the data later hands over its records and removals.
    data->Init(*this);
  }
  bool CheckLoadState(float) override { return true; }
  void Unload() override {
    if (data) data->Release();
    data = nullptr;
    // Counted even when there is no data, so that a second unload would show.
    ++unloads;
  }
  const Ref<SceneData>& GetSceneData() const override { return data; }
  void ClearGrass(int, int, int, int) const override {}
  bool EditMode() const override { return edit; }
  void ShowRecord(const Ref<EditorData>& record) override { shown.push_back(record); }
  void PrepareStaticCinemas(const std::vector<Ref<StaticCinemaConfig>>&) override {}
  void RemoveEditDataByType(const reflect::TypeInfo* type, int nodeID) override { dropped.emplace_back(type, nodeID); }
  void ClearChildNodeData(int nodeID) override { cleared.push_back(nodeID); }
  int VisibleLod() const override { return SceneConfig::visibleLod; }
  bool LowMaterials() const override { return false; }

  // Starts as true, so that finding it false proves that the stage loaded with edit mode off.
  bool edit = true;
  Ref<SceneData> data;
  std::vector<Ref<EditorData>> shown;
  std::vector<std::pair<const reflect::TypeInfo*, int>> dropped;
  std::vector<int> cleared;
  int unloads = 0;
};

TEST_F(StreamingTest, TheStageLoadsThroughWhateverViewIsSetAndHandsItTheRecordsOfEachNode) {
  const auto asset = Blank(16, 16, 16);
  // The stage is a single patch of 16 by 16 cells, and both records are handed out when node 0 is
  // loaded.
  asset->stageItem->stageItems = {StageItemTarget::CreateTarget(), StageItemTarget::CreateTarget()};
  Save(asset);
  Boot();
  const auto view = MakeRef<ListingView>();
  // The hook is static and captures the local view by reference, so it has to be cleared before
  // the test returns.
  StageView::find = [&](bool) -> StageView* { return view.Get(); };
  StageManager& stages = StageManager::Instance();
  stages.loadStage(1);
  ASSERT_TRUE(StepUntil([&] { return stages.tryLoad(); }));
  ASSERT_TRUE(view->data);
  EXPECT_FALSE(view->edit);
  // The data went to the view alone; the usual scene was left without a stage.
  EXPECT_FALSE(GameScene::CurrentData());
  EXPECT_EQ(stages.stageID(), 1);
  // The navigation asks the scene for its stage.
  EXPECT_EQ(log.TakeErrors("the scene has no stage to navigate"), 1);

  view->data->LoadNode(0);
  // Records are counted by their exact class, which leaves out others that the node may hand over.
  EXPECT_EQ(std::ranges::count_if(view->shown,
                                  [](const Ref<EditorData>& record) {
                                    return reflect::ClassOf(*record) == reflect::TypeOf<StageItemTarget>();
                                  }),
            2);
  view->data->RemoveNode(0);
  // Removing a node drops its records by type, with one call for each streamed type, and then
  // clears its children once.
  EXPECT_EQ(view->dropped.size(), ExportDataFactory::StreamedTypes().size());
  EXPECT_THAT(view->cleared, testing::ElementsAre(0));

  stages.destroy();
  EXPECT_EQ(view->unloads, 1);
  EXPECT_EQ(stages.stageID(), -1);
  StageView::find = nullptr;
}

TEST_F(StreamingTest, EveryCellAnswersAsItWasPainted) {
  // Deeper than the split depth, and not filling its tree.
  const auto asset = sample::BuildIsland(1, 70, 1);
  // This facade edits the asset itself, so the changes below are part of what is saved, and it
  // later serves as the reference to compare with.
  const auto painted = Edit(asset);
  painted->SetBlock(71, 4);
  // The last cell of the 70 by 70 stage, where an error in the tree's borders would show.
  painted->SetMask(69, 69, 0x0702);
  const auto areas = MakeRef<GameAreaAsset>();
  areas->gameArea = {{7, 1, {kUp, kOne}, kZero, kOne}};
  SaveAsset(*areas, AssetFolder(), StagePathHelper::GetGameAreaPath(1));
  Save(asset);
  Boot();
  const auto loaded = Load(1);

  const auto words = [](const SceneData& stage, int i) {
    // Only the mask bits in 0x070D are compared: of the 0x0702 painted above, 0x0700 counts and
    // 0x0002 does not.
    return std::array<int, 6>{stage.GetCellHeight(i), stage.GetBlock(i),    stage.Getmask(i) & 0x070D,
                              stage.GetCubeMask(i),   stage.GetCellType(i), stage.GetCellPass(i)};
  };
  for (int i = 0; i < 70 * 70; ++i) ASSERT_EQ(words(*loaded, i), words(*painted, i)) << i;
  EXPECT_EQ(At(StageManager::Instance().gameArea(), 0).Points.at(1), kOne);
  EXPECT_TRUE(loaded->IsWater(0, 0));
  // A cell outside the stage answers 0, while writing to a loaded stage throws.
  EXPECT_EQ(loaded->GetCellType(-1, 0), 0);
  EXPECT_THROW(loaded->SetCellHeight(0, 1), Failure);
}

TEST_F(StreamingTest, ExportedMeshesEqualThoseOfEditModeAtAnyCellWidth) {
  const auto asset = sample::BuildIsland(1, 64, 8, 3);
  Save(asset);
  Boot();
  const auto loaded = Load(1);
  const auto edited = Edit(asset);
  for (int id = 1; id < StageUnits::GetNodeCount(2); ++id) {
    // The node's exported mesh is required below, so the node is loaded first.
    loaded->LoadNode(id);
    MeshData made[2], read[2];
    // One pair of meshes is made from the painted cells, the other is read from the exported data.
    // They have to match value for value, not just nearly.
    TerrainMesher(*edited, id).EditorModeBuildMesh(made[0], made[1]);
    TerrainMesher(*loaded, id).RuntimeBuildMesh(Require(loaded->GetTerrainMesh(id)), read[0], read[1]);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(read[i].GetDataSafe<Vec3>(MeshData::Vertices) == made[i].GetDataSafe<Vec3>(MeshData::Vertices)) << id;
      ASSERT_TRUE(read[i].GetDataSafe<Vec4>(MeshData::UV0) == made[i].GetDataSafe<Vec4>(MeshData::UV0)) << id;
      ASSERT_EQ(read[i].GetDataSafe<int>(MeshData::LodTriangles3), made[i].GetDataSafe<int>(MeshData::LodTriangles3))
          << id;
    }
    // Rebuilding only the triangles numbers the quads as the vertices were made.
    TerrainMesher::SubTriangles triangles[2];
    // This builds index lists alone, to go with vertices that exist already. A different numbering
    // of the quads would make them point at the wrong corners, so all four lists are compared with
    // those of the full build.
    TerrainMesher::RuntimeBuilTriangle(Require(loaded->GetTerrainMesh(id)), triangles[0], triangles[1]);
    for (int i = 0; i < 2; ++i) {
      for (int q = 0; q < 4; ++q) {
        ASSERT_EQ(triangles[i][q],
                  read[i].GetDataSafe<int>(static_cast<MeshData::EMeshData>(MeshData::LodTriangles0 + q)))
            << id << " " << i << " " << q;
      }
    }
  }
}

TEST_F(StreamingTest, TheOptimisedModeKeepsTheVerticesOfExportedTerrainAndDropsThemAtTheEnd) {
  Save(sample::BuildIsland(1, 256));
  Boot();
  // The index pack, empty here, is in place before the stage is entered, and so is the build
  // version; the test asserts further down that the terrain did take the optimised mode.
  files::Write(files::Join(PathTools::GameDataPath(), "resource/stage_terrain_index_1.combine"),
               StageResourceManager::Pack({}));
  EngineOptimal::EngineOptimalBuildVersion = "test";
  // Clears the static version even when an assertion ends the test early.
  const ScopeExit stock([] { EngineOptimal::EngineOptimalBuildVersion.clear(); });
  Enter(1);
  Fly({60, 70, 200}, 90, 7);
  ASSERT_EQ(DrawnTops(140.5f, 200.5f).size(), 1);

  Handle<TerrainObj> terrain;
  for (const Handle<SceneNode>& node : Scene().VisibleList()) {
    const auto found = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
    if (found && found->TopRenderer() && found->TopRenderer()->SharedMesh()) terrain = found;
  }
  ASSERT_TRUE(terrain);
  ASSERT_TRUE(terrain->IsOptimalMode());
  const Ref<Mesh> top = terrain->TopRenderer()->SharedMesh();
  const std::vector<uint32_t> indices(top->Indices().begin(), top->Indices().end());
  std::vector<Vec3> marked = top->Positions();
  // Raising the vertices by 100 marks them: a rebuild that wrote them anew would bring the old
  // heights back.
  for (Vec3& position : marked) position.y += 100;
  top->SetPositions(marked);
  top->SetIndices(indices);
  terrain->NeedRebuild();
  Step(3);
  // The rebuild must keep the same mesh object as well as its contents.
  ASSERT_EQ(terrain->TopRenderer()->SharedMesh(), top);
  EXPECT_EQ(top->Positions(), marked);
  EXPECT_EQ(std::vector<uint32_t>(top->Indices().begin(), top->Indices().end()), indices);

  // Without the version the same request writes the vertices again and the marks disappear, which
  // shows that they were a fair test.
  EngineOptimal::EngineOptimalBuildVersion.clear();
  terrain->NeedRebuild();
  Step(3);
  EXPECT_NE(top->Positions(), marked);
  // The mode is on again for the end of the stage, so that pooling is checked under it.
  EngineOptimal::EngineOptimalBuildVersion = "test";
  // The stage's end pools the object, without its meshes.
  StageManager::Instance().destroy();
  Step(2);
  // The handle still resolves, so the object was kept for reuse and not destroyed.
  ASSERT_TRUE(terrain);
  EXPECT_FALSE(terrain->TopRenderer()->SharedMesh());
}

TEST_F(StreamingTest, WhereverTheCameraStopsTheGroundIsDrawnOnceAndRaysLandOnIt) {
  Save(sample::BuildIsland(1, 256));
  Boot();
  Enter(1);
  for (int stop = 0; stop < 14; ++stop) {
    // To and fro, so that nodes come back from the invisible set, and in every phase of their turns.
    const Vec3 eye(60 + stop % 5 * 47, 70, 200 + stop % 3 * 31);
    // Stops 0 to 4 take x from 60 to 248 and stop 5 jumps back to 60, while z goes through 200,
    // 231 and 262.
    Fly(eye, 90, 7);
    // Eyes stand on whole numbers and the probes are half a unit off, which keeps them away from
    // whole-numbered quad borders, where a point could count for two quads.
    for (float ahead = 40.5f; ahead < 160; ahead += 8) {
      for (const float aside : {-20.5f, 0.5f, 20.5f})
        ASSERT_EQ(DrawnTops(eye.x + ahead, eye.z + aside).size(), 1) << stop << " " << ahead;
    }
    // The ray runs towards positive x and may strike a wall. Moving the point 0.01 further on puts
    // it over the top that the wall belongs to.
    const Vec3 hit = Scene().Raycast(Ray(eye, {0.3f, -1, 0.013f}), 200, false).value() + Vec3(0.01f, 0, 0);
    const std::vector<float> tops = DrawnTops(hit.x, hit.z);
    ASSERT_EQ(tops.size(), 1);
    // On the top, or on the wall below it.
    EXPECT_LE(hit.y, tops[0] + 1e-3f);
    // A hit on a wall lies between the ground just before it and the top, hence the lower of the
    // two heights as the limit. 1e-3 allows for rounding.
    EXPECT_GE(hit.y, std::min(tops[0], Scene().GetSceneHeight(hit.x - 0.1f, hit.z)) - 1e-3f);
  }
  // A ray with no sideways part gives no hit, even over ground.
  EXPECT_FALSE(Scene().Raycast(Ray({200, 90, 200}, -kUp), 200, false));
  // A rising ray of endless length has to end without a hit instead of searching on.
  EXPECT_FALSE(Scene().Raycast(Ray({200, 90, 200}, kOne), kInfinity, false));
}

// The panel's switch hides terrain until the objects next apply their visibility, which a new child mask makes them do.
TEST_F(StreamingTest, ANewChildMaskShowsHiddenTerrainAgainAndAnUpdateOutsideANodeIsLogged) {
  Save(sample::BuildIsland(1, 256));
  Boot();
  Enter(1);
  Fly({60, 70, 200}, 90, 7);
  std::vector<std::pair<Handle<TerrainObj>, int>> hidden;
  for (const Handle<SceneNode>& node : Scene().VisibleList()) {
    const auto terrain = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
    if (!terrain || !terrain->SideRenderer() || node->Lod() + SceneConfig::terrainLodBias < 1) continue;
    terrain->SideRenderer()->SetEnabled(false);
    // The mask is kept with the terrain, to tell later which nodes were given a new one.
    hidden.emplace_back(terrain, node->NodeChildMask());
  }
  ASSERT_FALSE(hidden.empty());
  Fly({120, 70, 230}, 90, 7);
  int remasked = 0;
  for (const auto& [terrain, mask] : hidden) {
    // Terrain that was pooled or switched off, or whose mask stayed the same, had no cause to show
    // its sides again and proves nothing.
    if (!terrain->ParentNode() || !terrain->Active() || terrain->ParentNode()->NodeChildMask() == mask) continue;
    ++remasked;
    EXPECT_TRUE(terrain->SideRenderer()->Enabled()) << terrain->NodeID();
  }
  // Without this the test would pass when the flight changed no mask at all.
  EXPECT_GT(remasked, 0);

  // A terrain object outside a node logs one error when updated and does not throw.
  const Handle<TerrainObj> loose = SceneObject::Create("Loose")->AddComponent<TerrainObj>();
  EXPECT_NO_THROW(loose->UpdateObj());
  EXPECT_EQ(log.TakeErrors(), 1);
}

TEST_F(StreamingTest, NothingOfOneStageIsLeftInTheNext) {
  const auto flat = Blank(64, 64, 16);
  // Blank numbers its stage 1, so the second needs another id, or saving it would replace the
  // first.
  flat->id = 2;
  Save(sample::BuildIsland(1, 64));
  Save(flat);
  Boot();
  // Only a weak reference is kept, and the one Enter returns ends with this statement, so nothing
  // in the test itself holds the first stage's data.
  const Weak<AssetDataBase> first = &Enter(1)->Data();
  Fly({20, 60, 64}, 90, 4);
  // The island is higher than 2 at this point and the flat stage is 0, so a mesh left over from
  // the first would show in the list below.
  EXPECT_GT(DrawnTops(65, 65).at(0), 2);
  StageManager::Instance().destroy();
  EXPECT_FALSE(first);
  EXPECT_EQ(StageManager::Instance().stageID(), -1);

  EXPECT_EQ(Enter(2)->GetCellType(0, 0), 0);
  Step(4);
  EXPECT_THAT(DrawnTops(65, 65), testing::ElementsAre(0));
  EXPECT_TRUE(StageManager::Instance().CheckLoadState(0.1f));
}

TEST_F(StreamingTest, AnotherItemQualityLoadsTheOtherMaterialsForTerrainBuiltAfterIt) {
  for (const bool low : {false, true}) {
    const Ref<Material> material = Material::WithShader("Quorvel/Lit");
    // The value marks which of the two files a material was loaded from.
    material->SetFloat("_IsLow", low);
    SaveAsset(*material, AssetFolder(), StagePathHelper::GetTerrainMaterialPath(1, "side", low));
  }
  Save(sample::BuildIsland(1, 256));
  Boot();
  const Ref<SceneData> stage = Enter(1);
  Fly({60, 70, 200}, 90, 4);
  const auto sides = [&] {
    std::vector<float> lows;
    for (const Handle<SceneNode>& node : Scene().VisibleList()) {
      const auto terrain = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
      if (terrain && terrain->SideRenderer())
        lows.push_back(terrain->SideRenderer()->SharedMaterial()->GetFloat("_IsLow"));
    }
    return lows;
  };
  ASSERT_FALSE(sides().empty());
  SceneConfig::SetItemQuality(1);
  // Item quality is static, so it goes back to 3 however the test ends.
  const ScopeExit restore([] { SceneConfig::SetItemQuality(3); });
  // The stage's data hands out the other material at once; built terrain is not touched.
  EXPECT_EQ(stage->Data().sideMaterial()->GetFloat("_IsLow"), 1);
  Step(2);
  // The terrain that stays keeps what it was built with, and still draws.
  EXPECT_THAT(sides(), testing::Each(0));
  EXPECT_EQ(DrawnTops(101, 201).size(), 1);

  StageManager::Instance().destroy();
  Enter(1);
  Fly({60, 70, 200}, 90, 4);
  // Each also matches an empty list, so the list is first shown to have entries.
  EXPECT_THAT(sides(), testing::Not(testing::IsEmpty()));
  EXPECT_THAT(sides(), testing::Each(1));
}

TEST_F(StreamingTest, TerrainShadowsTakeAListOfAnyLengthFromTheScripts) {
  Boot();
  // Both lists are static and are put back for later tests.
  const ScopeExit restore([] {
    SceneConfig::terrainCastShadow = SceneConfig::terrainReceiveShadow = {true, true, false};
  });
  Lua("SceneConfig.terrainCastShadow = {false} SceneConfig.terrainReceiveShadow = {true, false, true, false, true}");
  // Levels outside the list use its nearest end: with one entry, -3 and 7 both read entry 0.
  for (const int lod : {-3, 0, 1, 7}) EXPECT_FALSE(SceneConfig::IsTerrainCast(lod)) << lod;
  EXPECT_TRUE(SceneConfig::IsTerrainReceive(2));
  // Level 9 is past the fifth entry and takes that one, which is true.
  EXPECT_TRUE(SceneConfig::IsTerrainReceive(9));
  EXPECT_FALSE(SceneConfig::IsTerrainReceive(3));
  EXPECT_EQ(Lua<int>("return SceneConfig.terrainReceiveShadow.Count"), 5);
  // Without entries only the finest lod has them.
  Lua("SceneConfig.terrainCastShadow = {}");
  EXPECT_TRUE(SceneConfig::IsTerrainCast(0));
  EXPECT_FALSE(SceneConfig::IsTerrainCast(1));
  Lua("SceneConfig.terrainReceiveShadow = nil");
  // Assigning nil from a script leaves an empty list.
  EXPECT_TRUE(SceneConfig::terrainReceiveShadow.empty());
}

TEST_F(StreamingTest, TheScriptsChangeTheLevelsOnlyThroughSetLod) {
  Boot();
  const std::vector<float> before = SceneConfig::nodeLod;
  const ScopeExit restore([&] { SceneConfig::nodeLod = before; });
  // Assigning the list has to raise an error, which pcall reports as false.
  EXPECT_FALSE(Lua<bool>("return pcall(function() GameScene.Instance.NodeLod = {1} end)"));
  Lua("GameScene.Instance:SetLod(1, 140)");
  // Levels count from 0 for the scripts too: index 1 is the second entry, and the others stay.
  EXPECT_EQ(SceneConfig::nodeLod, (std::vector<float>{64, 140, 259, 512}));
  EXPECT_EQ(Lua<int>("return GameScene.Instance.NodeLod.Count"), 4);
}

TEST_F(StreamingTest, TheIndexMapHasATexelForEachBuildCellOfTheStageAndLeavesTheRest) {
  // Three patches wide, so that the edge nodes reach past the stage; then narrower than two patches.
  const std::array<int, 2> widths{40, 20};
  for (int id = 1; id <= 2; ++id) {
    const int cells = widths[id - 1];
    const auto asset = Blank(cells, cells, 16);
    asset->id = id;
    const auto painted = Edit(asset);
    // The value goes into the texture bits of the cube mask and is above 0, so that it can be
    // found in the red of the map's texels.
    for (int x = cells - 2; x < cells; ++x) painted->SetCubeMask(x, cells - 2, 5 << CellUtil::CELL_BIT_TEX);
    Save(asset);
  }
  Boot();
  for (int id = 1; id <= 2; ++id) {
    const int cells = widths[id - 1];
    Enter(id);
    Fly({float(cells), 150, -40}, 0, 4);
    int maps = 0, painted_texels = 0;
    for (const Handle<SceneNode>& node : Scene().VisibleList()) {
      const auto terrain = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
      if (!terrain || !terrain->TopRenderer()) continue;
      const auto map =
          terrain->TopRenderer()->Properties().GetTexture(TerrainObj::SHADER_INDEX_TEX_ID).As<ImageTexture>();
      ASSERT_TRUE(map) << node->ID();
      const int width = map->Width();
      // A map is at most 32 texels wide: 32 for the stage of 40 cells and 20 for that of 20.
      EXPECT_EQ(width, std::min(cells, 32)) << cells;
      // Levels 0 and 1 have a texel for each cell; from level 2 on a texel stands for twice as
      // many cells a side with each level.
      const int shift = std::max(node->Lod() - 1, 0);
      for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
          // In node (1, 0) of the wider stage at shift 0, column 8 is cell 32 + 8 = 40, the first
          // one past the stage, so its alpha is 0.
          const int x = (node->X() * width + column) << shift, z = (node->Z() * width + row) << shift;
          const Color32 texel = map->Pixels().Pixel(column, row);
          ASSERT_EQ(texel.a, x < cells && z < cells ? 255 : 0) << cells << " " << node->ID() << " " << x << "," << z;
          painted_texels += texel.r > 0;
        }
      }
      ++maps;
    }
    // Shows that maps were found at all, and the next check that painted cells reached them; the
    // loop alone would pass with neither.
    EXPECT_GT(maps, 0) << cells;
    EXPECT_GT(painted_texels, 0) << cells;
    StageManager::Instance().destroy();
  }
}

TEST_F(StreamingTest, AnAbandonedLoadIsNotBuiltAndAMissingStageIsEmpty) {
  Save(Blank(16, 16, 16));
  Boot();
  StageManager::Instance().loadStage(1);
  // No frame has run since the load was asked for, so it is given up before it can be finished.
  StageManager::Instance().destroy();
  // No stage 5 was saved. The load still comes to an end, with an error in the log and no stage
  // id.
  Enter(5);
  Fly({1, 9, 1}, 0, 2);
  EXPECT_EQ(StageManager::Instance().stageID(), -1);
  EXPECT_EQ(log.TakeErrors("stage 5 could not be loaded"), 1);
  log.TakeErrors("stage_-1.combine");
  log.TakeErrors("chunked_nav_combined_-1");
  EXPECT_FALSE(StageManager::Instance().CheckLoadState(4));
  EXPECT_TRUE(StageManager::Instance().CheckLoadState(2));
}

TEST_F(StreamingTest, RecordsAreBuiltWithinTheBudgetAndARemovedOneNever) {
  // A plain scene object is enough here, since the test only asks whether a record has one.
  SceneObjFactory::allFactorys().Set(&reflect::TypeOf<StageItemTarget>(),
                                     [](SceneObject& host) { return host.AddComponent<SceneObj>(); });
  const auto asset = Blank(16, 16, 16);
  asset->stageItem->stageItems = {StageItemTarget::CreateTarget(), StageItemTarget::CreateTarget(),
                                  StageItemTarget::CreateTarget()};
  Boot();
  camera = SceneObject::Create("Eye")->AddComponent<Camera>();
  Scene().SetSceneCamera(camera);
  // The scene is loaded directly and in edit mode, so nothing has to be saved.
  Scene().Load(MakeRef<AssetDataBase>(asset), true);
  const auto& items = *asset->stageItem->stageItems;
  // One frame builds the first record only; the other two are still waiting.
  Fly({1, 9, 1}, 0, 1);
  const Handle<SceneObj> built = Scene().GetObjByEditData(items[0]);
  EXPECT_TRUE(built);
  EXPECT_FALSE(Scene().GetObjByEditData(items[1]));
  // Removing a record that has not been built succeeds, and the frames that follow must pass it
  // over and go on to the third.
  EXPECT_TRUE(Scene().RemoveEditData(items[1]));
  Step(3);
  EXPECT_FALSE(Scene().GetObjByEditData(items[1]));
  EXPECT_TRUE(Scene().GetObjByEditData(items[2]));

  // With the cache off, a removed object is destroyed instead of being kept for reuse, so the
  // handle goes empty after a frame. The switch is static and is set back at once.
  SceneObjFactory::cacheEnable = false;
  Scene().RemoveEditData(items[0]);
  SceneObjFactory::cacheEnable = true;
  Step();
  EXPECT_FALSE(built);
}

TEST_F(StreamingTest, UnloadingOutlastsAnObjectThatFailsToEnd) {
  struct Stubborn : SceneObj {
    // Stands for an object whose own clean-up fails.
    void Unload() override { Fail("stubborn"); }
  };
  SceneObjFactory::allFactorys().Set(&reflect::TypeOf<StageItemTarget>(), [](SceneObject& host) -> Handle<SceneObj> {
    return host.AddComponent<Stubborn>();
  });
  Boot();
  Scene().Load(MakeRef<AssetDataBase>(Blank(16, 16, 16)), true);
  Scene().AddEditData(StageItemTarget::CreateTarget(), true);
  Scene().Unload();
  // The failure is logged once and does not get out of Unload, which goes on to remove the nodes.
  EXPECT_EQ(log.TakeErrors("stubborn"), 1);
  EXPECT_FALSE(Scene().GetNode(0));
}

}  // namespace
}  // namespace quorvel
