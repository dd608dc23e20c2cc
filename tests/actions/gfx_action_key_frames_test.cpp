/*
 * Plays actions whose key frames start post effects, cutscenes and sounds, and checks that each is
 * begun at its time, not doubled by a replay, and ended with the action. Cutscenes come from a
 * hook that the tests replace, and sounds are observed through the log. The hook, the main camera
 * and the sound logging are global, so a test that changes them puts them back before it ends.
 */
#include "actions/action_test.h"
#include "actions/gfx_action.h"
#include "audio/audio_engine.h"
#include "engine/render/scene/camera.h"
#include "engine/sound/sound_events.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_queue.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, APostEffectIsBegunOnceOnTheMainCameraAndEndsWithTheAction) {
  const Handle<SceneObject> eye = SceneObject::Create("main camera");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const Ref<PostEffectQueue2> chain = MakeRef<PostEffectQueue2>();
  GameGraphics::Instance().MainCamCtrl()->ScreenEffectQueue = chain;
  // Holds a null entry, a real effect and one of an unknown type. The last falls due at 0.2
  // seconds and must not disturb the others.
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "flash", "EffectiveTime": 1,
    "PostEffectKeyFrames": [null, {"StartTime": 0.1, "postEffectType": "GFXPostEffect", "postEffectName": "flash",
                                   "data": {"effectiveTime": 4, "gfxMaterialKeyFrames": [null, {"effectiveTime": 1}]}},
                                  {"StartTime": 0.2, "postEffectType": "no such effect", "postEffectName": "none"}]})"),
                                     *hero));
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  const Ref<GFXPostEffect> flash = chain->GetEffect("flash").As<GFXPostEffect>();
  ASSERT_TRUE(flash);
  // Two material entries were given; the null one has been dropped.
  EXPECT_EQ(flash->materialKeyFrames.size(), 1u);
  ASSERT_TRUE(hero->PlayAction("flash"));
  Advance(0.3f);
  EXPECT_EQ(chain->GetEffect("flash"), flash);
  // The replay found the effect still in the queue and kept it, without adding a second reference.
  EXPECT_EQ(flash->refCount, 1);
  // This brings the replay to 1.1 seconds, past the action's 1. The effect's own 4 seconds are not
  // over, so its absence shows that the action removed it.
  Advance(0.8f);
  EXPECT_FALSE(chain->GetEffect("flash"));
  GameGraphics::Instance().ReleaseMainCamera();
}

TEST_F(ActionTest, ACutsceneIsBegunOncePerRunAndEndedByEveryStop) {
  // Stands in for a real cutscene. Destroy reports back through _OnDestroyed, as the action relies
  // on this call to forget a cutscene that ended without it.
  struct Show final : GFXCinemaLoader {
    explicit Show(DestroyCallback destroyCallback) : GFXCinemaLoader(std::move(destroyCallback)) {}
    bool IsRunning() const override { return running; }
    void Destroy() override {
      running = false;
      _OnDestroyed();
    }
    std::string Name() const override { return "shore"; }
    bool running = true;
  };
  Console::SetFlags(ConsoleFlags::FlushOnWrite);
  std::vector<Ref<Show>> begun;
  // Keeps a reference to each loader handed out, so the test can count the starts and still look
  // at a loader the action has dropped.
  ActionHooks::Instance().beginCutscene = [&](const CinemaKeyFrame& key, Node&, GFXCinemaLoader::DestroyCallback told) {
    EXPECT_EQ(key.TemplateId, 7);
    return Ref<GFXCinemaLoader>(begun.emplace_back(MakeRef<Show>(std::move(told))));
  };
  const auto action = MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "scene", "EffectiveTime": 1,
    "CinemaKeyFrames": [{"StartTime": 0.1, "TemplateId": 7}]})"),
                                         *hero);
  hero->AddAction(action);
  ASSERT_TRUE(hero->PlayAction("scene"));
  Advance(0.3f);
  // Started again without a stop.
  action->Play(StopScope::SameLayer, 1, 0, 0, false, true, 0, 0);
  Advance(0.3f);
  // The key frame came due again in the second run, but the first cutscene was still running and
  // was kept.
  EXPECT_EQ(begun.size(), 1u);
  EXPECT_TRUE(log.Contains("[GFXAction]_PlayCinema:scene,shore"));
  Advance(0.8f);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_FALSE(begun[0]->running);
  // The stop forgot it before destroying it.
  EXPECT_FALSE(log.Contains("_OnCinemaDestroyed"));
  ASSERT_TRUE(hero->PlayAction("scene"));
  Advance(0.3f);
  ASSERT_EQ(begun.size(), 2u);
  // One that ends by itself is forgotten at once.
  begun[1]->Destroy();
  EXPECT_TRUE(log.Contains("[GFXAction]_OnCinemaDestroyed:scene shore"));
  hero->RemoveAction("scene");
  // The count is 0 because the cutscene had already been forgotten when it ended, leaving this
  // stop nothing to destroy.
  EXPECT_TRUE(log.Contains("[GFXAction]_StopAllCinema:0"));
  // The hook refers to local variables of this test and must not outlast them.
  ActionHooks::Instance().beginCutscene = nullptr;
  Console::SetFlags(ConsoleFlags::None);
}

TEST_F(ActionTest, AFailingKeyFrameIsLoggedAndTheKeyFramesDueWithItStillFire) {
  const Handle<SceneObject> eye = SceneObject::Create("main camera");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const Ref<PostEffectQueue2> chain = MakeRef<PostEffectQueue2>();
  GameGraphics::Instance().MainCamCtrl()->ScreenEffectQueue = chain;
  int tries = 0;
  ActionHooks::Instance().beginCutscene = [&](const CinemaKeyFrame&, Node&,
                                              GFXCinemaLoader::DestroyCallback) -> Ref<GFXCinemaLoader> {
    ++tries;
    // Fails instead of returning a loader, so the failure passes through the action's own handling
    // of key frames.
    Fail<NullFailure>("no such cutscene");
  };
  const auto action = MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "glow", "EffectiveTime": 1,
    "CinemaKeyFrames": [{"StartTime": 0.1, "TemplateId": 7}],
    "PostEffectKeyFrames": [{"StartTime": 0.1, "postEffectType": "GFXPostEffect", "postEffectName": "glow"}]})"),
                                         *hero);
  hero->AddAction(action);
  ASSERT_TRUE(hero->PlayAction("glow"));
  // One direct tick of 0.2 seconds makes both key frames, set at 0.1, due together. Advance would
  // split the time into frames.
  action->Tick(0.2f);
  // A key frame that failed counts as fired and is not tried again.
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(log.TakeErrors(), 1);
  // Begun in the same tick as the failure.
  EXPECT_TRUE(chain->GetEffect("glow").As<GFXPostEffect>());
  ActionHooks::Instance().beginCutscene = nullptr;
  hero->RemoveAction("glow");
  GameGraphics::Instance().ReleaseMainCamera();
}

TEST_F(ActionTest, ASoundKeyPlaysOnTheCasterWithItsSwitchAndALoopIsStoppedWithTheAction) {
  AudioEngine::Init();
  SoundEvents::SetLogging(true);
  hero->AddAction(MakeRef<GFXAction>(action_files::ReadAction(R"({"Name": "swing", "EffectiveTime": 0.5,
    "SFXKeyFrames": [{"StartTime": 0.1, "EventName": "swish", "IsLooping": true, "StopEventName": "swish_stop",
                      "EnableSwitches": true, "Switches": [null, {"key": 3, "group": "Weapon", "name": "Axe"},
                                                           {"key": 0, "group": "Weapon", "name": "Sword"}]}]})"),
                                     *hero));
  const Handle<SceneObject> emitter = hero->GetNode()->ProtectedInstance();
  // The last argument is false here and no sound is posted, although the run passes the key's
  // start at 0.1 seconds.
  ASSERT_TRUE(hero->PlayAction("swing", 1, 0, 0, false));
  Advance(0.3f);
  // The closing quote matters: without it the text would also match 'swish_stop'.
  EXPECT_FALSE(log.Contains("'swish'"));
  ASSERT_TRUE(hero->PlayAction("swing"));
  Advance(0.2f);
  EXPECT_TRUE(log.Contains("no loaded bank has 'swish'"));  // it was posted; the test has no bank to play it
  // The null entry is passed over, and the switch with key 0 is the one in force on the model's
  // own object.
  EXPECT_EQ(SoundEvents::Switch("Weapon", emitter), "Sword");
  EXPECT_FALSE(log.Contains("'swish_stop'"));
  // The action ends at 0.5 seconds and this reaches 0.8, so the loop's stop event must have been
  // posted.
  Advance(0.6f);
  EXPECT_TRUE(log.Contains("'swish_stop'"));
  log.TakeErrors();
  SoundEvents::SetLogging(false);
  hero->RemoveAction("swing");
}

}  // namespace
}  // namespace quorvel::test
