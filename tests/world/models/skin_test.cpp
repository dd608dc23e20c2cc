/*
 * Puts skins on models, takes them off, merges them and changes their faces, then checks the
 * bones, renderers, materials and reference counts that result. Loading is asynchronous, so a test
 * either settles the scene first or ticks a skin by hand until it reports loaded. Several tests
 * make requests before that point on purpose, to pin down what is kept until the load completes.
 * Skins that come off go to a shared pool, which is why some checks follow one skin from model to
 * model or count what the pool holds.
 */
#include "world/skins/skin.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "model_fixture.h"
#include "resources/any_asset.h"
#include "world/skins/attached_gfx_behavior.h"
#include "world/skins/skin_manager.h"
#include "world/skins/template_expression.h"

namespace quorvel::test {
namespace {

using testing::ElementsAre;

class Skins : public ModelFixture {
 protected:
  Ref<Model> Dressed(const std::string& first, const std::string& second) {
    const Ref<Model> hero = Model::CreateModel(kHero);
    hero->AddSkin("first", first);
    hero->AddSkin("second", second);
    Settle();
    return hero;
  }
  // The merged renderer sits on the model's own node, not on a skin. The handle tests false when
  // no merge has taken place.
  static Handle<SkinnedRenderer> Merged(const Model& model) {
    return model.GetNode()->ProtectedInstance()->GetComponent<SkinnedRenderer>();
  }
  static std::string EyesOf(const Renderer& face) {
    const Ref<Texture> eyes = face.SharedMaterial()->GetTexture("_EyeTex");
    return eyes ? eyes->Path() : "";
  }
};

TEST_F(Skins, BindToTheirModelsBonesAndGetTheirOwnBackInThePool) {
  const Ref<Model> hero = Dressed(kCoat, kBoots);
  // The name decides, not the path: "first" is taken, so a different asset under it is refused and
  // the coat stays.
  EXPECT_FALSE(hero->AddSkin("first", kFace));
  const Ref<Skin> coat = hero->GetSkin("first");
  const Handle<SkinnedRenderer> cloth = coat->Manifest->skinnedRenderers.at(0);
  EXPECT_THAT(cloth->bones, ElementsAre(hero->GetBoneTransform("Bip001 Spine")));
  EXPECT_EQ(cloth->rootBone, cloth->bones[0]);
  const Handle<Transform> ownRoot = coat->Manifest->GetTransform()->Find("Bip001");
  EXPECT_FALSE(ownRoot->GetSceneObject()->ActiveSelf());

  // Once off the hero, the cloth must point at a bone under the coat's own root again, or the
  // pooled skin would still depend on the hero's skeleton.
  hero->RemoveSkin("first");
  EXPECT_EQ(cloth->bones.at(0)->Parent(), ownRoot);
  const Ref<Model> other = Loaded(kHero);
  // Both properties are set before the coat goes on, so the coat has to pick them up from the
  // model when it is added.
  other->SetMaterialProperty("_Saved", 2, true);
  other->CopyMaterialProperty(0, "_Cutoff", RendererController::kCopyFloat);
  other->AddSkin("coat", kCoat);
  // Getting the same object back proves that it came from the pool, and keeps the cloth handle
  // meaningful for the checks below.
  EXPECT_EQ(other->GetSkin("coat"), coat);
  EXPECT_THAT(cloth->bones, ElementsAre(other->GetBoneTransform("Bip001 Spine")));
  EXPECT_EQ(cloth->Properties().GetInt("_Saved"), 2);
  EXPECT_EQ(cloth->Properties().GetFloat("_Cutoff"), 0.25f);
}

TEST_F(Skins, AnAttachedEffectFollowsItsBoneUntilTheSkinComesOff) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  hero->AddSkin("halo", kHalo);
  Settle();
  const Ref<Skin> halo = hero->GetSkin("halo");
  ASSERT_TRUE(halo);
  const Handle<Transform> spine = hero->GetBoneTransform("Bip001 Spine");
  hero->GetNode()->SetPosition({3, 0, 0});
  Run();
  EXPECT_THAT(halo->Manifest->GetTransform()->Position(), IsNear(spine->Position() + Vec3(0, 0, 1)));
  hero->RemoveSkin("halo");
  EXPECT_FALSE(halo->Manifest->attachedGfxControllers.at(0)->bone);
}

TEST_F(Skins, ASkinThatCannotBePutOnIsGivenBack) {
  const Ref<Model> gone = Model::CreateModel();
  Model::DestroyModel(gone);
  // The failure is logged and, as for every skin operation that fails after its checks, answered true.
  EXPECT_TRUE(gone->AddSkin("coat", kCoat));
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_EQ(gone->SkinCount(), 0);
  // The skin made for the failed add ends up in the pool instead of being lost.
  EXPECT_EQ(SkinPoolManager::Instance().Count(), 1);
  // A change that fails so is answered false.
  EXPECT_FALSE(gone->ChangeSkin("coat", kCoat));
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_EQ(gone->SkinCount(), 0);
}

TEST_F(Skins, LayersCountDownWhileTheSkinLoads) {
  const Ref<Skin> coat = SkinManager::CreateSkin("coat", kCoat, 0);
  coat->SetMaterial("a.mat", 1, EMaterialType::Resident);
  coat->SetMaterial("b.mat", 3, EMaterialType::Resident);
  coat->SetMaterial("c.mat", -1, EMaterialType::Resident);
  // Time counts before the load is done. After 2, the layer of 1 has run out, the layer of 3 has 1
  // left, and the layer of -1 has no end.
  coat->Tick(2);
  // Tick(0) drives the loading without using up layer time, so the number of steps taken does not
  // affect the result.
  ASSERT_TRUE(StepUntil([&] { return coat->Tick(0), coat->IsLoaded() && Marks(*coat) == std::vector{0, 3, 2}; }));
  coat->Tick(1);
  EXPECT_EQ(Marks(*coat), (std::vector{0, 3}));
}

TEST_F(Skins, AMergeKeepsEachPartOnItsBoneUntilTheSkinsAreCleared) {
  const Ref<Model> hero = Dressed(kCoat, kBoots);
  ASSERT_TRUE(hero->CombineDynSkins());
  // A skin that is part of a merge cannot be removed singly.
  EXPECT_FALSE(hero->RemoveSkin("first"));
  const Handle<SkinnedRenderer> merged = Merged(*hero);
  const auto posed = MakeRef<Mesh>();
  merged->Bake(*posed);
  EXPECT_THAT(posed->Positions().at(0), IsNear(kUp));
  EXPECT_THAT(posed->Positions().at(3), IsNear(kZero));
  // The second part's indices run on from 3, past the three vertices of the first.
  EXPECT_THAT(merged->SharedMesh()->Indices(), ElementsAre(0, 1, 2, 3, 4, 5));

  hero->SetVisible(false);
  EXPECT_FALSE(merged->Enabled());
  hero->SetVisible(true);
  EXPECT_TRUE(merged->Enabled());
  // The parts must stay hidden when the model is shown again, or they would be drawn along with
  // the merged mesh.
  EXPECT_FALSE(FirstRenderer(*hero->GetSkin("first"))->Enabled());

  // Taken before the clear, because the renderer that leads to the mesh is gone afterwards.
  const Ref<Mesh> mesh = merged->SharedMesh();
  hero->ClearSkins();
  Step();
  EXPECT_FALSE(merged);
  EXPECT_FALSE(mesh);
  EXPECT_FALSE(hero->SkinCombined);
}

TEST_F(Skins, AFailedMergeLeavesTheGroupAsItWas) {
  const Ref<Model> hero = Dressed(kCoat, kRags);
  EXPECT_FALSE(hero->CombineDynSkins());
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_FALSE(Merged(*hero));
  EXPECT_TRUE(FirstRenderer(*hero->GetSkin("first"))->Enabled());
}

TEST_F(Skins, TheFirstExpressionAskedWhileLoadingShowsAndOutlastsALayer) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  hero->SetMaterial("a.mat", -1, EMaterialType::Attach);
  hero->AddSkin("face", kFace);
  const Ref<Skin> face = hero->GetSkin("face");
  // Of the two valid requests the first wins, so the offset ends as 1, not 2. The request for slot
  // 2 is only logged.
  face->SetExpression("calm.png", 0, {1, 0, 0, 0});
  face->SetExpression("angry.png", 0, {2, 0, 0, 0});
  face->SetExpression("calm.png", 2, {});
  EXPECT_EQ(log.TakeErrors("slot 2"), 1);
  Settle();
  hero->RevertMaterial(RevertType::All);
  EXPECT_EQ(EyesOf(*FirstRenderer(*face)), "calm.png");
  EXPECT_EQ(FirstRenderer(*face)->SharedMaterial()->GetVector("_OffsetEye").x, 1);
  EXPECT_NE(EyesOf(*FirstRenderer(*hero)), "calm.png") << "the shared material is not changed";
}

TEST_F(Skins, AnExpressionWithoutAPathIsReportedAndGoesOnToTheTextureAndTheOffset) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  hero->AddSkin("face", kFace);
  Settle();
  const Ref<Skin> face = hero->GetSkin("face");
  ASSERT_TRUE(face->IsLoaded());
  face->SetExpression("", 0, {3, 0, 0, 0});
  EXPECT_EQ(log.TakeErrors("path is empty"), 1);
  EXPECT_TRUE(log.Contains("Load expression texture path is null or empty!"));
  EXPECT_EQ(FirstRenderer(*face)->SharedMaterial()->GetVector("_OffsetEye").x, 3);
}

TEST_F(Skins, ATextureThatArrivesFirstIsSetAtTheLoadAndReleasedAtTheUnload) {
  const Ref<AnyAsset> calm = Load("calm.png");
  // The baseline includes the test's own reference, so later checks compare against it and not
  // against zero.
  const int holders = calm->ReferenceCount();
  const Ref<Skin> face = SkinManager::CreateSkin("face", kFace, 0);
  face->LoadTexture("calm.png", 0);
  // One tick delivers the texture while the skin is still loading, so the skin has to hold it
  // until there is a material to set it on.
  face->Tick(0);
  ASSERT_FALSE(face->IsLoaded());
  ASSERT_GT(calm->ReferenceCount(), holders);
  ASSERT_TRUE(StepUntil([&] { return face->Tick(0), face->IsLoaded(); }));
  EXPECT_EQ(EyesOf(*FirstRenderer(*face)), "calm.png");

  SkinManager::DestroySkin(face);
  // A pooled skin keeps its texture; the reference is dropped only when the pool is cleared.
  EXPECT_GT(calm->ReferenceCount(), holders);
  SkinPoolManager::Instance().ClearPools();
  Step(2);
  EXPECT_EQ(calm->ReferenceCount(), holders);
}

TEST_F(Skins, ACutsceneFaceShowsTheLatestRequestAndIsPutBack) {
  const Handle<Renderer> renderer = FirstRenderer(*Loaded(kHero));
  const Ref<Material> shared = renderer->SharedMaterial();
  const auto face = TemplateExpression::ChangeTemplateExpress(renderer);
  face->SetExpression("calm.png", 0, {1, 0, 0, 0});
  face->SetExpression("angry.png", 0, {2, 0, 0, 0});
  // Same texture as the request before but a new offset: the later offset, 3, has to win even
  // though the path is unchanged.
  face->SetExpression("angry.png", 0, {3, 0, 0, 0});
  ASSERT_TRUE(StepUntil([&] { return face->UpdateLoadTexture(0), EyesOf(*renderer) == "angry.png"; }));
  EXPECT_EQ(renderer->SharedMaterial()->GetVector("_OffsetEye").x, 3);
  // The texture is already showing, so the offset changes at once, with no further update.
  face->SetExpression("angry.png", 0, {4, 0, 0, 0});
  EXPECT_EQ(renderer->SharedMaterial()->GetVector("_OffsetEye").x, 4);

  face->Release();
  EXPECT_EQ(renderer->SharedMaterial(), shared);
  // Still 0, so the offsets were written to a separate material and never to the shared one.
  EXPECT_EQ(shared->GetVector("_OffsetEye").x, 0);
}

}  // namespace
}  // namespace quorvel::test
