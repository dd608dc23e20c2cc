/*
 * Follows stage items from their editor record to the instance in the scene: loading, hiding,
 * release, edit mode, and items made of several pieces. Item makes a record, Start saves a crate
 * template and a stage with the records and boots it, and Shown finds the object that belongs to a
 * record. The loaded stage has its own copies of the records, so the tests change an item through
 * the object's TemplateData and not through the record they passed in. Loading takes frames, which
 * is why most checks wait with StepUntil. Edit mode, the visibility mask and the quality are
 * static state, and a test that changes them puts them back.
 */
#include "engine/assets/asset_file.h"
#include "engine/render/assets/material.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/editing/gizmos_helper.h"
#include "resources/any_asset.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

// Shown tells items apart by position alone, so the items of one test need different places.
class ItemsTest : public test::StageTest {
 public:
  static Ref<StageItemTarget> Item(Vec3 position, std::string resource) {
    const auto item = StageItemTarget::CreateTarget();
    item->SetPos(position);
    item->SetSize(2);
    item->item_res_name = std::move(resource);
    return item;
  }

  // Must run before the first call of Shown, as it both writes the files and boots the stage from
  // them.
  void Start(std::vector<Ref<StageItemTarget>> items) {
    const Handle<SceneObject> crate = SceneObject::CreateDormant("Crate");
    const auto renderer = crate->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Material::WithShader("Quorvel/Lit"));
    // An authored value that the tests can recognise: after the item has switched shadows off and
    // on, this mode has to be back and not just some mode that casts.
    renderer->shadowCasting = ShadowCasting::TwoSided;
    SaveTemplate(*crate, AssetFolder(), "prefab/crate.prefab");
    // Removes the object the template was saved from, so that crates found later come from
    // loading.
    DestroyNow(crate);
    const auto asset = sample::BuildIsland(1, 64);
    // Replaces the item list of the generated island, so the stage holds just the items of the
    // test.
    asset->stageItem->stageItems = std::move(items);
    Save(asset);
    camera = BootAndLoad(1);
    // The items near (64, 6, 64) lie 44 ahead of this place and 24 below it, about 29 degrees
    // down, close to the middle of a view tilted by 35.
    camera->GetTransform()->SetLocalPose({60, 30, 20}, FromEuler(35, 0, 0));
  }

  /// The object of the loaded copy of `item`, found by its position.
  static Handle<TemplateObj> Shown(const Ref<StageItemTarget>& item) {
    std::vector<Handle<SceneObj>> objs;
    GameScene::Instance().GetObjByType(Rect{0, 0, 1000, 1000}, &reflect::TypeOf<TemplateObj>(), objs);
    for (const Handle<SceneObj>& obj : objs) {
      // An exact comparison, so a position has to come through saving and loading unchanged. Once
      // the loaded record moves, its object is no longer found through the original.
      if (obj && obj->Data() && obj->Data()->pos() == item->pos()) return obj.As<TemplateObj>();
    }
    return nullptr;
  }

  Handle<Camera> camera;
};

TEST_F(ItemsTest, AnItemLoadsInViewAndIsGivenBackAMinuteAfterItWasLastSeen) {
  const auto crate = Item({64, 6, 64}, "prefab/crate.prefab");
  crate->SetRot({0, 90, 0});
  // The camera is about 50 away from the crate, so 1000 keeps its shadow and the 1 set further
  // down switches it off.
  crate->cast_dis = 1000;
  Start({crate});
  // The object can appear some frames before its instance does, hence the two conditions, in this
  // order.
  ASSERT_TRUE(StepUntil([&] { return Shown(crate) && static_cast<bool>(Shown(crate)->ResObj()); }));
  const Handle<TemplateObj> obj = Shown(crate);
  const Handle<SceneObject> instance = obj->ResObj();
  EXPECT_TRUE(Approximately(instance->GetTransform()->Position(), Vec3(64, 6, 64)));
  EXPECT_NEAR(instance->GetTransform()->EulerAngles().y, 90, 1e-3f);
  const Handle<MeshRenderer> renderer = instance->GetComponent<MeshRenderer>();
  Step();
  EXPECT_TRUE(renderer->Enabled());
  // Selected in the editor, the item's instance is outlined in the item colour.
  renderer->SetSharedMesh(GizmosHelper::MeshCube());
  // Drops shapes recorded earlier, so that what Recorded returns stems from this one Collect. The
  // selection is static state as well and is emptied as soon as the shapes are gathered.
  Gizmos::Clear();
  Gizmos::SetSelection({obj->GetSceneObject()});
  Gizmos::Collect();
  Gizmos::SetSelection({});
  const auto shapes = Gizmos::Recorded();
  EXPECT_TRUE(std::ranges::any_of(shapes, [&](const GizmoShape& shape) {
    return shape.kind == GizmoShape::Kind::WireMesh && shape.mesh == renderer->SharedMesh() &&
           shape.color == GameScene::TEMPLATE_MESH_COLOR;
  }));
  Gizmos::Clear();
  // Near enough, the authored mode comes back.
  EXPECT_EQ(renderer->shadowCasting, ShadowCasting::TwoSided);
  obj->TemplateData()->cast_dis = 1;
  Step();
  EXPECT_EQ(renderer->shadowCasting, ShadowCasting::Off);

  // Hiding takes effect with the next step, but the instance stays. From here the minute runs:
  // 59.5 seconds leave it loaded, and another 0.6 make 60.1 and release it. The half second of
  // slack has to cover the frames that Step runs.
  obj->SetActive(false);
  Step();
  EXPECT_FALSE(renderer->Enabled());
  Time::Skip(59.5f);
  Step();
  EXPECT_TRUE(obj->ResObj());
  Time::Skip(0.6f);
  Step();
  EXPECT_FALSE(obj->ResObj());
  // The item must also be out of its loading states, since the reactivation below has to load it
  // anew.
  EXPECT_FALSE(obj->IsLoadingOrLoaded());
  // Given back with its authored shadows.
  EXPECT_EQ(renderer ? renderer->shadowCasting : ShadowCasting::TwoSided, ShadowCasting::TwoSided);
  obj->SetActive(true);
  EXPECT_TRUE(StepUntil([&] { return static_cast<bool>(obj->ResObj()); }));
}

TEST_F(ItemsTest, InEditModeAlignmentSnapsTheInstanceAndTheRecordOnlyTakesTheGroundsHeight) {
  TemplateObj::editMode = true;
  TemplateObj::onTemplateSelected = [](const StageItemTarget&) { return false; };
  // Runs at the end of the test and also when a failed assertion returns early, so edit mode does
  // not leak into the tests that follow.
  const ScopeExit stock([] {
    TemplateObj::editMode = false;
    TemplateObj::onTemplateSelected = nullptr;
  });
  const auto crate = Item({64.25f, 40, 64.75f}, "prefab/crate.prefab");
  Start({crate});
  ASSERT_TRUE(StepUntil([&] { return Shown(crate) && static_cast<bool>(Shown(crate)->ResObj()); }));
  // Takes the errors that mention this word out of the log, without checking how many there were.
  log.TakeErrors("NodeManifest");
  const Handle<TemplateObj> obj = Shown(crate);
  // The loaded copy, which the object reads. Changes to it show after NeedRebuild and a few steps.
  StageItemTarget& record = *obj->TemplateData();
  const Vec3 authored = record.pos();
  record.item_pos_align = EPosAlign::Cell;
  obj->NeedRebuild();
  Step(3);
  const Vec3 centre = SceneObj::AlignPos(authored, EPosAlign::Cell, false, CellHeightType::All);
  // If the authored place were already the aligned one, the next check could not tell whether
  // anything had been snapped.
  EXPECT_NE(centre, authored);
  EXPECT_TRUE(Approximately(obj->ResObj()->GetTransform()->Position(), centre));
  // Alignment moves the instance alone, and the record keeps the authored position.
  EXPECT_EQ(record.pos(), authored);

  record.item_lock_height = true;
  obj->NeedRebuild();
  Step(3);
  const float ground = GameScene::CurrentData()->GetRealCellHeightF(authored.x, authored.z, 0, CellHeightType::Terrain);
  // Locking the height does write to the record, but just its y. Its x and z stay as authored
  // although the alignment to cells is still set.
  EXPECT_EQ(record.pos(), Vec3(authored.x, ground, authored.z));
}

TEST_F(ItemsTest, InEditModeAnItemFollowsTheViewsSwitchesTheQualityAndItsRecordsPlace) {
  TemplateObj::editMode = true;
  // Sorts the items by place: the one at x = 62 gives true, those at 64 and 66 give false. The
  // mask checks below show that true goes with Item_Monster and false with Item_Normal.
  TemplateObj::onTemplateSelected = [](const StageItemTarget& item) { return item.pos().x < 63; };
  // Both values are read before anything changes them and are declared before the guard, which
  // captures them by reference and runs while they still exist.
  const uint32_t mask = SceneConfig::editorVisisbleMask;
  const int quality = SceneConfig::itemQuality();
  const ScopeExit stock([&] {
    TemplateObj::editMode = false;
    TemplateObj::onTemplateSelected = nullptr;
    SceneConfig::editorVisisbleMask = mask;
    SceneConfig::SetItemQuality(quality);
  });
  using M = SceneConfig::EVisibleMask;
  const auto bit = [](M kind) { return static_cast<uint32_t>(kind); };
  SceneConfig::editorVisisbleMask = bit(M::Item_Normal) | bit(M::Item_Monster);
  const auto crate = Item({64, 6, 64}, "prefab/crate.prefab");
  const auto monster = Item({62, 6, 64}, "prefab/crate.prefab");
  // Above the item quality: edit mode loads it all the same, and shows it once the quality reaches it.
  const auto fine = Item({66, 6, 64}, "prefab/crate.prefab");
  fine->quality_level = quality + 1;
  Start({crate, monster, fine});
  const auto loaded = [&](const Ref<StageItemTarget>& item) { return Shown(item) && Shown(item)->ResObj(); };
  ASSERT_TRUE(StepUntil([&] { return loaded(crate) && loaded(monster) && loaded(fine); }));
  log.TakeErrors("NodeManifest");
  // Dereferences the object and its instance unchecked, so it may be called only after the wait
  // above has seen all three loaded.
  const auto shows = [&](const Ref<StageItemTarget>& item) {
    return Shown(item)->ResObj()->GetComponent<MeshRenderer>()->Enabled();
  };
  // The root node of this small stage updates every few frames.
  EXPECT_TRUE(StepUntil([&] { return shows(crate) && shows(monster); }));
  EXPECT_FALSE(shows(fine));
  SceneConfig::editorVisisbleMask = bit(M::Item_Monster);
  EXPECT_TRUE(StepUntil([&] { return !shows(crate); }));
  EXPECT_TRUE(shows(monster));
  // Both item bits are still set, so Static_None takes precedence over them.
  SceneConfig::editorVisisbleMask = bit(M::Item_Normal) | bit(M::Item_Monster) | bit(M::Static_None);
  EXPECT_TRUE(StepUntil([&] { return !shows(crate) && !shows(monster); }));
  // Static_All alone is enough to show both groups, without their own bits.
  SceneConfig::editorVisisbleMask = bit(M::Static_All);
  // Kept from before the quality rises, to prove below that the item shows the instance it already
  // had and does not load another.
  const Handle<SceneObject> instance = Shown(fine)->ResObj();
  SceneConfig::SetItemQuality(quality + 1);
  EXPECT_TRUE(StepUntil([&] { return shows(crate) && shows(monster) && shows(fine); }));
  EXPECT_EQ(Shown(fine)->ResObj(), instance);

  // A record that has not moved keeps the node that the stage gave it, even one whose edge its square crosses: there
  // it shows from as far as the node does.
  const StageUnits& units = *GameScene::CurrentData();
  const int given = units.GetOwnerID(64, 64, units.Data().Depth);
  // The checks below can tell a kept node from a recomputed one only where the two differ.
  ASSERT_NE(TemplateObj::CaleOwnerID(64, 64, crate->size(), crate->lod()), given);
  EXPECT_EQ(Shown(crate)->NodeID(), given);
  EXPECT_EQ(Shown(crate)->TemplateData()->nodeID(), given);

  // A record moved across a node's edge takes its object to the node that owns its new place, and the instance with it.
  const Handle<TemplateObj> obj = Shown(crate);
  const Ref<StageItemTarget> record = obj->TemplateData();
  const int before = obj->NodeID();
  // From here on Shown(crate) would search at the old place (64, 6, 64), which is why the object
  // and its record were fetched beforehand.
  record->SetPos({8, 6, 8});
  const int owner = TemplateObj::CaleOwnerID(8, 8, record->size(), record->lod());
  // The move has to cross into another node, or the wait below would be over at once and prove
  // nothing.
  ASSERT_NE(owner, before);
  EXPECT_TRUE(StepUntil([&] { return obj->NodeID() == owner; }));
  EXPECT_EQ(obj->NodeID(), owner);
  EXPECT_EQ(record->nodeID(), owner);
  // The lookup by record must still lead to the same object: it changed its node and was not
  // replaced.
  EXPECT_EQ(GameScene::Instance().GetObjByEditData(record), obj);
  EXPECT_TRUE(Approximately(obj->ResObj()->GetTransform()->Position(), Vec3(8, 6, 8)));
}

TEST_F(ItemsTest, AnItemWithoutResourceOrAboveTheQualityCountsAsLoadedAtOnce) {
  const auto nameless = Item({60, 6, 60}, "");
  const auto fine = Item({62, 6, 60}, "prefab/crate.prefab");
  // One level above the current quality. Outside edit mode such an item gets no instance at all,
  // whereas in edit mode it is loaded and kept hidden.
  fine->quality_level = SceneConfig::itemQuality() + 1;
  Start({nameless, fine});
  // Waits for the objects alone, because an instance never comes here. The two steps after it give
  // a wrong one the time to appear.
  ASSERT_TRUE(StepUntil([&] { return Shown(nameless) && Shown(fine); }));
  Step(2);
  for (const auto& item : {nameless, fine}) {
    EXPECT_TRUE(Shown(item)->IsLoaded());
    EXPECT_FALSE(Shown(item)->ResObj());
  }
}

TEST_F(ItemsTest, PiecesLoadInOrderAndNothingOfThemStaysWhenTheStageEnds) {
  const auto house = Item({64, 6, 64}, "");
  Start({house});
  // Pieces come from the export tools, which the stage of a test does not go through.
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(Shown(house)); }));
  // Four pieces for three outcomes: two crates that load, a resource that does not exist, and a
  // crate whose last field is 9, which is not even counted among those to load.
  Shown(house)->TemplateData()->sub_item_list = {{"prefab/crate.prefab", {64, 6, 64}, kOne, kZero, 0},
                                                 {"prefab/missing.prefab", {66, 6, 64}, kOne, kZero, 0},
                                                 {"prefab/crate.prefab", {68, 6, 64}, {2, 2, 2}, kZero, 0},
                                                 {"prefab/crate.prefab", {70, 6, 64}, kOne, kZero, 9}};
  // Has the objects of these records built again, so that the new list is read. In between, Shown
  // may find nothing, hence the check for null in the wait.
  GameScene::Instance().MarkSceneObjClear(&reflect::TypeOf<StageItemTarget>());
  ASSERT_TRUE(StepUntil([&] { return Shown(house) && Shown(house)->IsLoaded(); }));
  log.TakeErrors("missing.prefab");
  const Handle<TemplateObj> obj = Shown(house);
  // The failed piece counts among the three to load but leaves no entry in the list of instances,
  // which therefore holds two.
  EXPECT_EQ(obj->AllLoadNum(), 3);
  ASSERT_EQ(obj->ResObjList().size(), 2);
  EXPECT_TRUE(Approximately(obj->ResObjList()[0]->GetTransform()->Position(), Vec3(64, 6, 64)));
  // A copy, so that the assets can still be examined after the object has emptied its own list.
  const std::vector<Ref<AnyAsset>> assets = obj->AnyAssetList();
  const int held = assets[0]->ReferenceCount();

  StageManager::Instance().destroy();
  Step();
  // The object itself is still there after the stage has ended, so its lists can be read, and they
  // must be back in their initial state.
  EXPECT_TRUE(obj->ResObjList().empty() && obj->AnyAssetList().empty() && obj->Renderers().empty());
  EXPECT_EQ(obj->AlreadyCheckSubName(), 0);
  EXPECT_TRUE(obj->IsSingleResource());
  EXPECT_FALSE(obj->TemplateData());
  // The two loaded crates share one asset, so the end of the stage gives back two references. What
  // the local list holds is part of both counts and cancels out.
  EXPECT_EQ(assets[0]->ReferenceCount(), held - 2);
}

}  // namespace
}  // namespace quorvel
