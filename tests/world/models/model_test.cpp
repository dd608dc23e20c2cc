/*
 * Follows models from creation through loading, use and destruction, from C++ and from scripts.
 * CreateModel returns at once and the instance appears in a later frame, so requests made in
 * between have to be remembered and applied on load. DestroyModel puts a model into a pool or
 * disposes of it, and several tests tell the two apart by object identity or node count. Shadows,
 * bones, load callbacks and the Lua bindings are checked on the same templates.
 */
#include "actions/gfx.h"
#include "engine/physics/collider.h"
#include "engine/script/script_state.h"
#include "model_fixture.h"
#include "resources/any_asset.h"
#include "world/skins/skeleton.h"
#include "world/world_hooks.h"

namespace quorvel::test {
namespace {

using Models = ModelFixture;

TEST_F(Models, ThreeSpawnInAFrame) {
  // The asset is loaded and held beforehand, so the ten models wait for their turn to spawn and
  // not for the file.
  const Ref<AnyAsset> held = Load(kHouse);
  std::vector<Ref<Model>> houses;
  for (int i = 0; i < 10; ++i) houses.push_back(Model::CreateModel(kHouse));
  const auto loaded = [&] { return std::ranges::count_if(houses, [](auto& house) { return house->IsLoaded(); }); };
  ASSERT_TRUE(RunUntil([&] { return loaded() > 0; }));
  // RunUntil stops at the first frame that spawns anything. From there ten models at three a frame
  // give 3, 6, 9 and a last frame with one.
  for (const int expected : {3, 6, 9, 10}) {
    EXPECT_EQ(loaded(), expected);
    Run();
  }
}

TEST_F(Models, WhatIsAskedBeforeTheLoadAppliesToTheInstance) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  const Ref<Model> house = Model::CreateModel(kHouse);
  hero->SetVisible(false);
  house->SwitchDynamicMeshEnable(true);
  // The later request wins: without it the house would be batched once it has loaded.
  house->SwitchDynamicMeshEnable(false);
  Settle();
  EXPECT_FALSE(FirstRenderer(*hero)->Enabled());
  EXPECT_TRUE(hero->selectColliderTransform->GetComponent<Collider>()->IsTrigger());
  EXPECT_FALSE(house->RendererControllers.at(0)->IsBatched());
  // The fixture stores its templates with a manifest, so loading must not have to build one.
  EXPECT_FALSE(log.Contains("had to be built"));
}

TEST_F(Models, APooledModelComesBackLoadedAndClean) {
  const Ref<Model> hero = Loaded(kHero);
  hero->SetMaterial("a.mat", -1, EMaterialType::Main);
  hero->SetMaterialProperty("_Cutoff", 1.0f, false);
  hero->SetVisible(false);
  Settle();
  Model::DestroyModel(hero);
  // The second call must not put the model into the pool twice. If it did, the two creations below
  // would both receive the same object.
  Model::DestroyModel(hero);
  EXPECT_EQ(ModelManager::Instance().GetModelCountForEditor(), 0);

  EXPECT_EQ(Model::CreateModel(kHero), hero);
  EXPECT_NE(Model::CreateModel(kHero), hero);
  ASSERT_TRUE(hero->IsLoaded());
  EXPECT_TRUE(FirstRenderer(*hero)->IsLive());
  EXPECT_TRUE(FirstRenderer(*hero)->Properties().IsEmpty());
  EXPECT_EQ(Marks(*hero), std::vector{0});
}

TEST_F(Models, WithoutAPathOrInHighResolutionAModelIsNotPooled) {
  const int nodes = Node::ObjectCount;
  // Both models are created before the first round starts. The final node count must equal the
  // first, so a model's skin has to release its node along with the model.
  for (const Ref<Model>& model :
       {Model::CreateModel(), Model::CreateModel(kHero, false, ResourceMask::HIGH_RES_ONLY)}) {
    model->AddSkin("coat", model->LoadMask() ? kCoat : "");
    Settle();
    Model::DestroyModel(model);
    EXPECT_FALSE(model->GetNode());
  }
  EXPECT_EQ(Node::ObjectCount, nodes);
}

TEST_F(Models, ASleepingModelWaitsWithItsLoad) {
  const Ref<Model> hero = Model::CreateModel(kHero, true);
  Settle();
  hero->Tick(1);
  // A sleeping model counts as loading although neither frames nor a direct Tick move it on. One
  // frame after waking is enough.
  EXPECT_TRUE(hero->IsLoading());
  hero->SetSleeping(false);
  Run();
  EXPECT_TRUE(hero->IsLoaded());
}

TEST_F(Models, ALoadCallbackMayChangeDestroyAndCreateModels) {
  const Ref<Model> changed = Model::CreateModel(kHero);
  changed->SetOnLoadedAction([](Model& model) { model.ChangeModel(kHouse); });
  Ref<Model> born;
  // The returned reference is dropped at the end of this statement, so the model has to be kept
  // alive elsewhere until its load calls back. Only the changed model and the new house remain for
  // the final count of 2.
  Model::CreateModel(kHero, false, ResourceMask::HIGH_RES_ONLY)->SetOnLoadedAction([&](Model& model) {
    Model::DestroyModel(&model);
    born = Model::CreateModel(kHouse);
  });
  Settle();
  EXPECT_EQ(changed->Manifest->Name().find("house"), 0u);
  EXPECT_TRUE(born->IsLoaded());
  EXPECT_EQ(ModelManager::Instance().GetModelCountForEditor(), 2);
}

TEST_F(Models, AResourceThatIsNoTemplateIsReportedAndStillCallsBack) {
  const Ref<Model> model = Model::CreateModel("a.mat");
  int calls = 0;
  model->SetOnLoadedAction([&](Model&) { ++calls; });
  Settle();
  EXPECT_EQ(log.TakeErrors("a.mat"), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(model->IsNotLoad());
}

TEST_F(Models, BonesHangingPointsAndTheUpperBody) {
  const Ref<Model> hero = Loaded(kHero);
  EXPECT_EQ(hero->GetBoneTransform("tail"), hero->GetNode()->ProtectedTransform());
  EXPECT_FALSE(hero->GetBoneTransform("tail", true));
  hero->UpdateHangingPointPos("lamp", kUp);
  // The update above has already made the point, so creating it again returns nothing and leaves
  // its position alone.
  EXPECT_FALSE(hero->CreateHangingPoint("lamp"));
  EXPECT_EQ(hero->hangingPoint().At("lamp")->LocalPosition(), kUp);

  const auto hat = MakeRef<Node>();
  // The nine numbers are position, rotation and scale. The spine is 1 above the hips and the hat 2
  // above the spine, which gives height 3. Turning by 90 about the vertical axis keeps that
  // position and points the hat's forward to the right.
  const float offset[] = {0, 2, 0, 0, 0, 0, 1, 1, 1};
  EXPECT_TRUE(hero->GetSkeleton()->AttachChildToBone(hat, Model::DEFAULT_UPPER_BODY_BONE, offset));
  hero->SetUpperBodyBoneLocalRotation(90);
  hero->LateTick();
  EXPECT_THAT(hat->GetPosition(), IsNear({0, 3, 0}));
  EXPECT_THAT(hat->GetForward(), IsNear(kRight));

  // An offset of another length than nine keeps the child's local values, now under the bone.
  const auto feather = MakeRef<Node>();
  feather->ProtectedTransform()->SetLocalPosition({5, 5, 5});
  feather->ProtectedTransform()->SetLocalScale(Vec3(3));
  const float shortOffset[] = {0, 2, 0};
  EXPECT_TRUE(hero->GetSkeleton()->AttachChildToBone(feather, Model::DEFAULT_UPPER_BODY_BONE, shortOffset));
  EXPECT_EQ(feather->ProtectedTransform()->LocalPosition(), Vec3(5, 5, 5));
  EXPECT_EQ(feather->ProtectedTransform()->LocalScale(), Vec3(3));
}

TEST_F(Models, AShadowsOnlyRendererCastsInPlaceOfTheOthers) {
  const Ref<Model> hero = Loaded(kHero);
  EXPECT_TRUE(hero->ApplyShadow(true, true));
  // The headgear is made the caster on a model that is already loaded. ApplyShadow returned true
  // while the parts cast for themselves and returns false once a caster stands in for them.
  const Handle<SkinnedRenderer> caster = hero->Manifest->casterRenderer = hero->Manifest->skinnedRenderers.at(1);
  hero->ResetShadow();
  EXPECT_FALSE(hero->ApplyShadow(true, true));
  EXPECT_EQ(FirstRenderer(*hero)->shadowCasting, ShadowCasting::Off);
  EXPECT_EQ(caster->shadowCasting, ShadowCasting::ShadowsOnly);
  hero->ApplyShadow(false, true);
  EXPECT_FALSE(caster->Enabled());
}

TEST_F(Models, ScriptsDriveAModelAndOutliveIt) {
  // The effects' creator comes from the actions, as the game's wiring gives it.
  WorldHooks::Instance().createEffectInner = [] { return ResBehavior::CreateInner<GFX>(); };
  const auto lua = MakeRef<ScriptState>();
  // The values are set before the load and kept because their last argument is true; of the two
  // for _Cutoff the later wins. The message handler destroys the model it belongs to, while the
  // message is still being delivered.
  lua->DoString(R"(
    hero = Model.CreateModel("prefab/role/hero.prefab")
    hero:AddSkin("face", "skins/face.prefab")
    hero:SetMaterialProperty("_Cutoff", 0.5, true)
    hero:SetMaterialProperty("_Cutoff", 1, true)
    hero:SetMaterialProperty("_Tint", Color(1, 0, 0, 1), true)
    hero:SetMaterial("b.mat", -1, EMaterialType.Attach)
    hero:SetHairColor(1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1)
    hero:StopAction(nil, true)
    hero.Node:SetPosition(1, 2, 3)
    hero.Node:SetScale(2)
    hero.Node:SetRotationH(1, 5, 0)
    hero.OnMessage = function(message) heard = message.Param2; Model.DestroyModel(hero) end)");
  Settle();
  const Ref<Model> hero = lua->Globals().Get<Ref<Model>>("hero");
  EXPECT_EQ(FirstRenderer(*hero)->Properties().GetFloat("_Cutoff"), 1);
  EXPECT_EQ(FirstRenderer(*hero)->Properties().GetColor("_Tint"), kRed);
  EXPECT_EQ(Marks(*hero), (std::vector{0, 2}));

  // The direction (1, 5, 0) reads back as 90 degrees because its height does not count.
  // PostMessage destroys the model, but it only goes to the pool, so its skeleton can still be
  // used in the lines after that.
  lua->DoString(R"(
    local x, y, z = hero.Node:GetPosition(nil, nil, nil)
    assert(x == 1 and y == 2 and z == 3 and hero.Node:GetPosition().z == 3)
    assert(math.abs(hero.Node:GetAngleH() - 90) < 0.01 and hero.Node:GetScale().x == 2)
    assert(hero.Skins["face"]:IsLoaded() and hero.Skeleton:HasBone(Model.DEFAULT_UPPER_BODY_BONE))
    assert(hero.AttOnCastInfo.Receivers == nil and hero:GetCurrentActions() == nil and hero.TickLod == 0)
    hero:PostMessage(MessageType.HIDE_IN_HAND_EQUIPMENT, 0, 7, 0, 0)
    assert(heard == 7)
    -- The three pools' creators are the scripts' too.
    for _, create in ipairs({ResBehavior.CreateModelInner, ResBehavior.CreateSkinInner, ResBehavior.CreateGFXInner}) do
      local node = create()
      assert(node.ResBehavior ~= nil and node.ResBehavior.Node == node)
      node:Dispose()
    end
    -- A table that a script hands the skeleton replaces its bones; once disposed it has none.
    local skeleton = hero.Skeleton
    skeleton.Bones = {only = skeleton:GetBone(Model.DEFAULT_UPPER_BODY_BONE)}
    assert(skeleton.BonesCount == 1 and skeleton:HasBone("only") and skeleton.Bones.only ~= nil)
    skeleton:Dispose()
    assert(skeleton.Bones == nil and skeleton.BonesCount == 0 and not skeleton:HasBone("only"))
    assert(skeleton:GetBone("only") == nil))");
  // Clearing the pool is what disposes of the model. The script still holds it, and its calls must
  // then return empty results or do nothing.
  ModelPoolManager::Instance().ClearPools();
  Step();
  lua->DoString(R"(
    assert(hero.Node == nil and not hero:PlayAnimatorState("idle") and hero:CreateHangingPoint("a") == nil)
    hero:ChangeModel("prefab/house.prefab")
    hero:Tick(1)
    Model.DestroyModel(hero))");
}

}  // namespace
}  // namespace quorvel::test
