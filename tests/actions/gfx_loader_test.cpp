/*
 * Checks the loader component that shows an effect on a scene object, played by hand or along with
 * the object being enabled. A loader knows its effect by InstanceID, which is 0 while it has none;
 * the effect arrives some frames after the request and is given back on a later tick. Effects are
 * pooled, so an id can pass from one loader to another.
 */
#include "actions/effects/gfx_loader.h"
#include "actions/action_test.h"
#include "engine/script/script_state.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, AReleasedLoaderLeavesItsFormerEffectAlone) {
  const auto first = SceneObject::Create()->AddComponent<GFXLoader>();
  const auto second = SceneObject::Create()->AddComponent<GFXLoader>();
  first->SetPath(kSpark);
  second->SetPath(kSpark);
  first->PlayGFX();
  Advance(0.4f);
  const int32_t id = first->InstanceID;
  ASSERT_NE(id, 0);
  first->ReleaseGFX(false);
  second->PlayGFX();
  // The second loader now has the effect the first one gave back. Stopping and releasing the first
  // again must not reach it through the old id.
  first->StopGFX();
  first->ReleaseGFX(false);
  Advance(0.1f);
  EXPECT_EQ(first->InstanceID, 0);
  EXPECT_EQ(second->InstanceID, id);
  second->StopGFX();
  Advance(0.1f);
  EXPECT_EQ(second->InstanceID, 0);
}

TEST_F(ActionTest, ScriptsSetALoadersPathButDoNotSeeItsEffectState) {
  const auto loader = SceneObject::Create("window")->AddComponent<GFXLoader>();
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("loader", loader);
  scripts->Globals().Set("path", std::string(kSpark));
  scripts->DoString(R"(
    loader:SetPath(path)
    seen = {}
    for _, name in ipairs({"InstanceID", "isPlaying", "needRelease"}) do
      local ok, value = pcall(function() return loader[name] end)
      if ok and value ~= nil then seen[#seen + 1] = name end
    end
    seen = table.concat(seen, ","))");
  EXPECT_EQ(loader->path, kSpark);
  EXPECT_EQ(scripts->Globals().Get<std::string>("seen"), "");
  scripts->Close();
}

TEST_F(ActionTest, AnAutoShowLoaderShowsWhileEnabledAndDestroyingItFreesItsEffectNextTick) {
  // Created dormant so that the loader can be set up before it is first enabled.
  const auto object = SceneObject::CreateDormant("window");
  const auto loader = object->AddComponent<GFXLoader>();
  loader->path = kSpark;
  loader->SetAutoShowWithEnable(true);
  // While the loader shows itself automatically, SetPath leaves the path alone.
  loader->SetPath(kBurst);
  EXPECT_EQ(loader->path, kSpark);
  object->Wake();
  EXPECT_EQ(loader->InstanceID, 0);
  Advance(0.2f);
  const int32_t id = loader->InstanceID;
  ASSERT_NE(id, 0);
  EXPECT_TRUE(loader->isPlaying && loader->needRelease);
  const Ref<GFX> first = GFXManager::gfxLoaderDic.at(id).Lock();
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(first->GetNode()->ProtectedTransform()->IsChildOf(*object->GetTransform()));
  object->SetActive(false);
  // Disabling clears the flag at once, but the id is not given up until a later tick.
  EXPECT_FALSE(loader->isPlaying);
  Advance(0.1f);
  EXPECT_EQ(loader->InstanceID, 0);
  EXPECT_FALSE(first->GetNode()->ProtectedTransform()->IsChildOf(*object->GetTransform()));

  object->SetActive(true);
  Advance(0.1f);
  ASSERT_NE(loader->InstanceID, 0);
  // Held across the destruction, so the effect's state can still be read once the loader is gone.
  const Ref<GFX> shown = GFXManager::gfxLoaderDic.at(loader->InstanceID).Lock();
  DestroyNow(object);
  EXPECT_FALSE(GFXManager::gfxLoaderDic.contains(id));
  EXPECT_TRUE(shown->IsDisapper());
  // Its object went with the loader's; the manager lets go of it on its next tick.
  Advance(0.1f);
  EXPECT_FALSE(shown->GetNode() && shown->GetNode()->ProtectedInstance());
}

}  // namespace
}  // namespace quorvel::test
