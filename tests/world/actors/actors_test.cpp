/*
 * Drives actors and their models through a stepped sample world and checks what can be seen from
 * outside: transforms, live renderers, ray hits, materials, model counts and logged errors. A
 * typical test makes an actor, asks things of it while its model may still be loading, then steps
 * the world until it has settled and reads the result. Destroyed models go back to a pool shared
 * through ModelManager, so several tests destroy one actor and make another to see whether state
 * leaks across. World, ModelManager and WorldHooks are global, which makes the order of creation,
 * destruction and stepping part of what is tested.
 */
#include "animation/parameter_names.h"
#include "engine/animation/state_animator.h"
#include "engine/physics/collider.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/helpers/physics.h"
#include "world/actors/actor_managers.h"
#include "world/actors/static_actor.h"
#include "world/batching/dynamic_mesh.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model_manager.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"
#include "world/world_hooks.h"
#include "world_test.h"

namespace quorvel::test {
namespace {

using ActorTest = SampleWorldTest;

// A layer mask with the single entity bit set, so rays cast with it ignore what lies on other
// layers.
constexpr int kUnits = 1 << LayerUtil::LAYER_ENTITY;

// Takes the first renderer of the manifest, so the model must have at least one.
Handle<Renderer> RendererOf(const Ref<Model>& model) { return model->Manifest->renderers.front(); }
bool IsDrawn(const Ref<Model>& model) { return RendererOf(model)->IsLive(); }
// Shoots along +z from z = -10 at height 1, for 50 units. The result is the hit unit's id, or -1
// when nothing is hit.
int64_t UnitAt(float x) { return Physics::GetGameInfoOnRaycast({{x, 1, -10}, kForward}, 50, kUnits); }

// The script makes its requests before the model is there, which its own assert on IsModelLoaded
// proves. The checks after Settle then show that the requests were kept and applied on load.
TEST_F(ActorTest, WhatAScriptAsksBeforeTheLoadAppliesWithIt) {
  SetTerrainHeight(2);
  Lua(R"(
    local actor = Game.Instance.World:CreateEntity(World.ACTOR, 42)
    actor.MovableObject:SetPosition(3, 0, 5)
    actor:SetHeightType(EHeightType.OnTerrain)
    actor:LoadModel("prefab/character/hero.prefab")
    actor:SetGamePlayInfo(4242, 1)
    actor:AddSkin("face", "prefab/character/skins/face.prefab")
    actor:GetSkin("face"):SetExpression("textures/character/mouths.png", 0, Vec4(0.25, 0, 0, 0))
    actor:SetMaterial("materials/character/golden.mat", -1, EMaterialType.Main)
    actor:GetMainModel():PlayAnimatorState("wave")
    assert(not actor:IsModelLoaded())
    local handler = function() end
    actor.OnModelMessage = handler
    assert(actor.OnModelMessage == handler)
  )");
  const Ref<Actor> actor = World::Current()->GetActorManager()->GetActor(42);
  Settle(*actor);
  Step(10);

  const Ref<Model> model = actor->GetMainModel();
  EXPECT_TRUE(IsDrawn(model));
  EXPECT_TRUE(model->IsAnimatorStateInfoName("wave"));
  EXPECT_GT(RendererOf(model)->SharedMaterial()->GetColor("_Glow").a, 0);
  const Ref<Material> face = actor->GetSkin("face")->Manifest->ExpressionRenderer->SharedMaterial();
  EXPECT_EQ(face->GetVector("_OffsetEye").x, 0.25f);
  // SetExpression was given one image, and both the eye and the mouth slots must end up with it.
  EXPECT_EQ(face->GetTexture("_EyeTex")->Name(), face->GetTexture("_MouthTex")->Name());
  // The script asked for height 0; OnTerrain lifts the actor to the terrain's 2 and leaves x and z
  // alone.
  EXPECT_EQ(actor->GetPosition(), Vec3(3, 2, 5));

  const Handle<Camera> camera = SceneObject::Create("eye")->AddComponent<Camera>();
  camera->GetTransform()->SetPosition({2, 3, -2});
  // Projects a point one unit above the actor's feet to the screen and back into a ray. A hit
  // therefore also proves that the two camera conversions agree.
  const Ray ray = camera->ScreenRay(camera->WorldToScreen({3, 3, 5}));
  // The ray reports the 4242 given to SetGamePlayInfo, not the entity id 42.
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 50, kUnits), 4242);
  actor->SetQueryable(false);
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 50, kUnits), -1);
}

// Builds the same mounted, armed rider twice. The first is outlined and destroyed, and the second
// must be complete at once, use no additional nodes and show no trace of the outline.
TEST_F(ActorTest, ARiderIsMadeAgainFromThePoolWithNothingLeftOver) {
  const auto makeRider = [&](int64_t id) {
    const Ref<Actor> rider = Create(id, kRight * 3.0f);
    int index = 0;
    rider->LoadModel(kHero);
    rider->AddParentModel(kLlama, id, 1, 2);
    // The first three numbers are the local position under the hand bone, which expectSeated reads
    // back as half a unit forward.
    EXPECT_TRUE(rider->AddChildModel(kSword, "Bip001 R Hand", index, {0, 0, 0.5f, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(index, 0);
    return rider;
  };
  // Seated means that the rider's biproot coincides with the mount's and is more than one unit up,
  // so two bones both left at the origin would not pass.
  const auto expectSeated = [](const Actor& rider) {
    EXPECT_THAT(rider.GetBoneTransform("biproot")->Position(),
                IsNear(rider.GetParentBoneTransform("biproot")->Position()));
    EXPECT_GT(rider.GetBoneTransform("biproot")->Position().y, 1);
    EXPECT_EQ(rider.GetChildModel(0)->GetNode()->GetParent(), rider.GetBoneTransform("Bip001 R Hand"));
    EXPECT_EQ(rider.GetChildModel(0)->GetNode()->GetPosition(Space::Self), kForward * 0.5f);
    EXPECT_TRUE(IsDrawn(rider.GetMainModel()) && IsDrawn(rider.GetParentModel()) && IsDrawn(rider.GetChildModel(0)));
    EXPECT_EQ(UnitAt(3.6f), rider.ID());
  };

  const Ref<Actor> first = makeRider(1);
  first->SetOutLine(true);
  Settle(*first);
  expectSeated(*first);
  // Outlining brings the mount's renderer to three materials. The pooled mount must be back to one
  // when the second rider gets it.
  EXPECT_TRUE(StepUntil([&] { return RendererOf(first->GetParentModel())->SharedMaterials().size() == 3; }));
  // Counted once the first rider is complete, so that the equal count for the second proves its
  // nodes were reused.
  const int nodes = Node::ObjectCount;

  World::Current()->DestroyEntity(World::ACTOR, 1);
  Step();
  EXPECT_EQ(ModelManager::Instance().GetModelCountForEditor(), 0);
  EXPECT_EQ(UnitAt(3.6f), -1);

  const Ref<Actor> second = makeRider(2);
  EXPECT_TRUE(second->IsAllModelLoaded() && second->IsParentModelLoaded());
  // Seating moved this bone on the first rider. It is read before the next step, while the second
  // rider has not yet been seated.
  EXPECT_EQ(second->GetBoneTransform("biproot")->LocalPosition(), kZero);
  Step(3);
  expectSeated(*second);
  EXPECT_EQ(Node::ObjectCount, nodes);
  // The sword is not among these two children, because it hangs under the hand bone.
  EXPECT_EQ(second->ProtectedTransform()->ChildCount(), 2);
  EXPECT_EQ(RendererOf(second->GetParentModel())->SharedMaterials().size(), 1u);
}

// IsCharacter fails while a model is being attached. Both attach calls must return false, log one
// error apiece and leave the model count as it was.
TEST_F(ActorTest, AnAttachmentThatFailsIsReportedAndGivenBack) {
  struct Broken : Actor {
    bool IsCharacter() const override { Fail("broken"); }
  };
  const Ref<Actor> broken = MakeRef<Broken>();
  const int models = ModelManager::Instance().GetModelCountForEditor();

  // Starts at 0 so that the -1 checked below can only have been written by the failed call.
  int index = 0;
  EXPECT_FALSE(broken->AddChildModel(kSword, "bone", index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(broken->AddParentModel(kLlama, 1, 1, 1));
  EXPECT_FALSE(broken->GetChildModel(0) || broken->GetParentModel());
  EXPECT_EQ(ModelManager::Instance().GetModelCountForEditor(), models);
  EXPECT_EQ(log.TakeErrors("broken"), 2);
  broken->Dispose();
}

// The steps build on one another, so their order matters. Force show beats SetVisible(false) and
// the manager's hide-all, but SetVisibleWithCinema(false) still hides the actor. With hide-all on,
// dropping force show hides it again.
TEST_F(ActorTest, ForceShowOverridesAllButACutscene) {
  bool isCaster = false;
  // Set before the actor is spawned, so that its first registration as a shadow caster is seen
  // too. The flag must follow the renderer through the whole table.
  WorldHooks::Instance().addCaster = [&](IShadowCaster&) { isCaster = true; };
  WorldHooks::Instance().removeCaster = [&](IShadowCaster&, bool) { isCaster = false; };
  const Ref<Actor> actor = Spawn(1);
  const Ref<ActorManager> manager = World::Current()->GetActorManager();
  const std::pair<std::function<void()>, bool> steps[] = {
      {[&] { actor->SetVisible(false); }, false},         {[&] { actor->SetForceShow(true); }, true},
      {[&] { actor->SetVisible(true); }, true},           {[&] { actor->SetVisibleWithCinema(false); }, false},
      {[&] { actor->SetVisibleWithCinema(true); }, true}, {[&] { manager->SetHideAll(true); }, true},
      {[&] { actor->SetForceShow(false); }, false},       {[&] { manager->SetHideAll(false); }, true},
      {[&] { actor->SetVisibleMask(false); }, true},
  };
  for (int number = 0; const auto& [change, isShown] : steps) {
    change();
    EXPECT_EQ(IsDrawn(actor->GetMainModel()), isShown) << ++number;
    EXPECT_EQ(isCaster, isShown);
  }
  // The hooks hold a reference to the local isCaster, so they must be cleared before it goes out
  // of scope.
  WorldHooks::Instance().addCaster = nullptr;
  WorldHooks::Instance().removeCaster = nullptr;
}

TEST_F(ActorTest, ASynchronisedModelFollowsUntilItsActorIsGone) {
  const Ref<Actor> leader = Create(1, {5, 0, 0});
  const Ref<Actor> slave = Create(2);
  leader->LoadModel(kHero);
  slave->LoadModel(kHero);
  // Model indices: 0 is the main model, -1 the mount and n > 0 the child n - 1. So 3 is reported
  // as ChildModel:2, while -2 fits none of these and is reported without a number.
  leader->AddSyncModelBone("zk_hit", slave, 3, "zk_center");
  EXPECT_EQ(log.TakeErrors("has not model \"ChildModel:2\""), 1);
  leader->AddSyncModelBone("zk_hit", slave, -2, "zk_center");
  EXPECT_EQ(log.TakeErrors("has not model \"ChildModel:\"\n"), 1);

  // Requested before either model has settled, so the link has to survive both loads.
  leader->AddSyncModelBone("zk_hit", slave, 0, "zk_center");
  leader->SetRotationSign(-5);
  Settle(*leader);
  Settle(*slave);
  EXPECT_THAT(slave->GetBoneTransform("zk_center")->Position(), IsNear(leader->GetBoneTransform("zk_hit")->Position()));
  // The slave's own rotation was never set; it faces backwards because it follows the leader's
  // negative rotation sign as well as its position.
  EXPECT_THAT(slave->GetModelTransform()->Forward(), IsNear(-kForward));

  const Ref<Model> model = slave->GetMainModel();
  World::Current()->DestroyEntity(World::ACTOR, 2);
  const Ref<Actor> stranger = Spawn(3, {-9, 0, 0});
  // The next check means something only if the stranger got the very model that was synchronised.
  // A link left behind would pull it towards the leader at x = 5 instead of -9.
  ASSERT_EQ(stranger->GetMainModel(), model);
  EXPECT_EQ(stranger->GetModelTransform()->Position(), Vec3(-9, 0, 0));
}

// The carrier never loads a model, so there is no head bone to hang from. Once loaded, the lantern
// falls back to the carrier's own transform.
TEST_F(ActorTest, AnOthersModelThatLoadsBeforeItsCarrierHangsUnderTheCarriersNode) {
  const Ref<Actor> carrier = Create(1, kZero, World::ACTOR);
  const Ref<Model> lantern = Model::CreateModel(kHero);
  int index = -1;
  ASSERT_TRUE(carrier->AttachOthersModel(lantern, "Bip001 Head", index));
  EXPECT_EQ(carrier->GetOthersModel(index), lantern);
  EXPECT_NE(lantern->GetNode()->ProtectedTransform()->Parent(), carrier->ProtectedTransform());
  ASSERT_TRUE(StepUntil([&] { return lantern->IsLoaded(); }));
  EXPECT_EQ(lantern->GetNode()->ProtectedTransform()->Parent(), carrier->ProtectedTransform());
  World::Current()->DestroyAllEntities();
}

TEST_F(ActorTest, ALentModelIsPooledOnceWhoeverGoesFirst) {
  // Runs both orders: with firstToGo 1 the carrier goes first and 3 - 1 = 2 follows; with 2 it is
  // the other way round.
  for (const int64_t firstToGo : {1, 2}) {
    const Ref<Actor> carrier = Spawn(1);
    const Ref<Actor> passenger = Spawn(2);
    int index = -1;
    ASSERT_TRUE(passenger->MoveModelTo(*carrier, "Bip001 Head", index));
    EXPECT_EQ(passenger->GetModelTransform()->Parent(), carrier->GetBoneTransform("Bip001 Head"));

    World::Current()->DestroyEntity(World::ACTOR, firstToGo);
    EXPECT_FALSE(passenger->GetMainModel() || carrier->GetOthersModel(index));
    // Had the lent model been pooled twice, both strangers could receive the same one, or the
    // second destroy could take it from its new owner. Both must therefore still be drawn after
    // that destroy.
    const Ref<Actor> strangers[] = {Spawn(3), Spawn(4)};
    World::Current()->DestroyEntity(World::ACTOR, 3 - firstToGo);
    for (const Ref<Actor>& stranger : strangers) EXPECT_TRUE(IsDrawn(stranger->GetMainModel()));
    World::Current()->DestroyAllEntities();
  }
}

TEST_F(ActorTest, RequestsReachTheChildrenAndTheMountOnlyWhenAskedTo) {
  const Ref<Actor> actor = Spawn(1);
  int index = 0;
  actor->AddChildModel(kSword, "no such bone", index);
  actor->AddParentModel(kLlama, -1, -1, 1);
  Settle(*actor);
  // An unknown bone name does not lose the child; it hangs under the actor's transform.
  EXPECT_EQ(actor->GetChildModel(0)->GetNode()->GetParent(), actor->ProtectedTransform());

  // Packs the heat of the main model, first child and mount into one vector. With the last
  // argument false only the first changes, giving (1, 0, 0); with true all three do.
  const auto values = [&] {
    const auto of = [&](int model) { return RendererOf(actor->ModelAt(model))->Properties().GetFloat("_Heat"); };
    return Vec3(of(0), of(1), of(-1));
  };
  Lua("Game.Instance.World:GetEntity(World.ACTOR, 1):SetMaterialProperty('_Heat', 1, false)");
  EXPECT_EQ(values(), Vec3(1, 0, 0));
  actor->SetMaterialPropertyByID(ParameterNames::Instance().RegisterParameter("_Heat"), 2.0f, true);
  EXPECT_EQ(values(), Vec3(2, 2, 2));

  const auto attack = MakeRef<AttOnCastInfo>();
  attack->SkillGuid = 77;
  // The call returns false, yet the cast info still reaches the child, which reads 77, but not the
  // mount, which stays at 0.
  EXPECT_FALSE(actor->PlayAttAction(-1, 1, 0, 0, true, {}, true, attack));
  actor->AddAttOnCastTarget(*actor);
  EXPECT_EQ(actor->GetModelAttOnCastInfo(1)->SkillGuid, 77);
  EXPECT_EQ(actor->GetModelAttOnCastInfo(-1)->SkillGuid, 0);
  EXPECT_EQ(actor->GetModelAttOnCastInfo(0)->Receivers()->at(0), actor->GetMainModel()->GetNode());
}

TEST_F(ActorTest, ProxiesReplayWhatTheyWereToldAndThenPassItOn) {
  const Ref<Model> model = Model::CreateModel(kHero);
  EXPECT_FALSE(model->PlayAnimatorState("ride"));
  model->PlayAnimatorState("wave");
  // Switched on and off again before the load; the model must still be found in wave afterwards.
  model->AnimatorSetBool("is_jumping", true);
  model->AnimatorSetBool("is_jumping", false);
  model->AnimatorSetFloat("side_speed", 0.05f);
  model->SetQueryEnable(true);
  model->SetColliderEnable(false, LayerUtil::LAYER_ENTITY);
  // Before the load the getter answers with what was asked. Afterwards it gives false, as the
  // entity layer's colliders are off, though the model's own Raycast still hits.
  EXPECT_TRUE(model->GetQueryEnable());
  ASSERT_TRUE(StepUntil([&] { return model->IsLoaded(); }));
  Step(2);

  EXPECT_TRUE(model->IsAnimatorStateInfoName("wave"));
  EXPECT_EQ(model->Manifest->animator->GetFloat("side_speed"), 0.05f);
  EXPECT_FALSE(model->GetQueryEnable());
  RayHit hit;
  EXPECT_TRUE(model->Raycast({{0, 1, -5}, kForward}, hit, 10));

  EXPECT_FALSE(model->PlayAnimatorState("cartwheel"));
  EXPECT_EQ(log.TakeErrors("cartwheel"), 1);

  model->SetQueryEnable(false);
  // Reuses the hit filled by the earlier ray, so a miss must also clear its collider.
  EXPECT_FALSE(model->Raycast({{0, 1, -5}, kForward}, hit, 10) || hit.collider);
  Model::DestroyModel(model);
  // The pool hands back the same object, which lets the next line show that the disabled collision
  // was not carried over.
  ASSERT_EQ(Model::CreateModel(kHero), model);
  EXPECT_TRUE(model->GetCollisionEnable(LayerUtil::LAYER_ENTITY, true));

  const auto clipless = MakeRef<StateGraph>();
  clipless->AddParameter({"bare", ParameterKind::Bool}).AddLayer({"base", {{"bare"}}});
  model->Manifest->animator->SetGraph(clipless);
  model->ResetAnimator();
  model->SetAnimatorStateBoolProperty("bare", true);
  EXPECT_TRUE(model->Manifest->animator->GetBool("bare"));
}

TEST_F(ActorTest, EqualBuildingsSleepInOneBatchUntilOneIsOutlined) {
  std::vector<Ref<StaticActor>> row;
  for (int id = 1; id <= 3; ++id) {
    row.push_back(Create<StaticActor>(id, kRight * 10.0f * static_cast<float>(id), World::PRESENT_UNIT));
    row.back()->SetDisableCalcLod(true);
    row.back()->LoadModel(kCottage);
  }
  // Measures the x extent of the one batch, or gives -1 if there is not exactly one. Vertices at
  // the origin are skipped, since they would pull the minimum down to 0.
  const auto batchedWidth = [] {
    const auto batches = EngineObject::AllOf<DynamicMesh>();
    if (batches.size() != 1) return -1.0f;
    Vec2 span{kMaxFloat, 0};
    for (const Vec3& vertex : batches.front()->GetRenderer()->SharedMesh()->Positions()) {
      if (vertex != kZero) span = {std::min(span.x, vertex.x), std::max(span.y, vertex.x)};
    }
    return std::round(span.y - span.x);
  };
  // The cottages stand at x = 10, 20 and 30 and are 5 wide, so the batch spans 30 - 10 + 5 = 25.
  // Without the third it is 20 - 10 + 5 = 15.
  ASSERT_TRUE(StepUntil([&] { return batchedWidth() == 25; }, 5000));
  Step(2);
  for (const auto& building : row) EXPECT_TRUE(building->Sleeping() && !IsDrawn(building->GetMainModel()));
  EXPECT_EQ(ModelManager::Instance().GetModelCountForEditor(), 0);

  row.back()->SetOutLine(true);
  Settle(*row.back());
  EXPECT_EQ(batchedWidth(), 15);
  // The outlined building still counts as sleeping, but it has left the batch and draws itself
  // with the outline's materials.
  EXPECT_TRUE(row.back()->Sleeping() && IsDrawn(row.back()->GetMainModel()));
  EXPECT_EQ(RendererOf(row.back()->GetMainModel())->SharedMaterials().size(), 3u);

  row.back()->SetOutLine(false);
  Step(2);
  EXPECT_EQ(batchedWidth(), 25);
}

}  // namespace
}  // namespace quorvel::test
