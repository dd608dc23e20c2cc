/*
 * Plays actions and effects on models with simple test classes behind them. The ModelActions
 * constructor fills ModelHooks, so a Model that asks for an action gets a NamedAction and one that
 * asks for an effect gets a TimedEffect. Play raises onPlay, which records the name in played, and
 * effects keeps its references after an effect is destroyed. The tests compare these records once
 * Settle or Tick has moved loading and time on.
 */
#include "model_fixture.h"
#include "world/actors/actor.h"
#include "world/models/model_hooks.h"
#include "world/world.h"

namespace quorvel::test {
namespace {

using testing::ElementsAre;

/// Lasts a second. A name such as "nod2" ends in its layer; "wave0" and "wave2" need the clip "wave".
class NamedAction final : public ModelAction {
 public:
  NamedAction(std::string_view name, Event<std::string>& onPlay) : _name(name), _onPlay(onPlay) {}

  std::string Name() const override { return _name; }
  std::string ActionName() const override { return _name.starts_with("wave") ? "wave" : ""; }
  int LayerIndex() const override { return _name.back() - '0'; }
  bool Loop() const override { return false; }
  float EffectiveTime() const override { return 1; }
  bool IsPlaying() const override { return _playing; }
  void Play(StopScope, float, float, float, bool, bool, float, int) override {
    // The flag goes up before the event, because a listener may stop this action or destroy its
    // model. Nothing is touched after Raise for the same reason.
    _playing = true;
    _onPlay.Raise(_name);
  }
  void End() override {}
  void Stop(bool) override { _playing = false; }
  void Destroy() override { _playing = false; }
  void Tick(float) override {}
  void LateUpdate() override {}
  void SetSpeed(float) override {}
  void SetGFXEnabled(bool) override {}
  void SetAnimation() override {}

 private:
  std::string _name;
  Event<std::string>& _onPlay;
  bool _playing = false;
};

class TimedEffect final : public ModelEffect {
 public:
  void Tick(float deltaTime) override {
    ResBehavior::Tick(deltaTime);
    _left -= deltaTime;
  }
  // Negative seconds mean without end. Until the first call _left is 0, so the effect counts as
  // not playing.
  void SetEffectiveTime(float seconds) override { _left = seconds < 0 ? kInfinity : seconds; }
  bool IsPlaying() const override { return _left > 0; }
  void Play() override {
    if (Path() == "broken") Fail("The effect cannot start");
  }
  bool IsDisapper() const override { return !IsPlaying(); }
  void SetVisible(bool) override {}
  void SetLineEnds(const Handle<Transform>&, const Handle<Transform>& to) override { lineEnd = to; }

  Handle<Transform> lineEnd;

 private:
  float _left = 0;
};

class ModelActions : public ModelFixture {
 protected:
  ModelActions() {
    onPlay.Add([this](std::string name) { played.push_back(name); });
    ModelHooks& hooks = ModelHooks::Instance();
    hooks.makeAction = [this](Model&, std::string_view name) {
      return name == "unknown" ? nullptr : MakeRef<NamedAction>(name, onPlay);
    };
    hooks.createEffect = [this](std::string_view path) {
      effects.push_back(ResBehavior::CreateInner<TimedEffect>()->ResBehavior.Cast<TimedEffect>());
      effects.back()->Load(path);
      return effects.back();
    };
    // Disposing the node marks the effect as destroyed, which the tests read as an empty
    // GetNode().
    hooks.destroyEffect = [](ModelEffect& effect) { effect.GetNode()->Dispose(); };
  }

  Event<std::string> onPlay;
  std::vector<std::string> played;
  std::vector<Ref<TimedEffect>> effects;
};

TEST_F(ModelActions, TheLastRequestBeforeTheLoadPlaysOnceItsClipHasArrived) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  EXPECT_FALSE(hero->PlayAction("nod1"));
  // Both calls return false because the model is still loading. The later request replaces the
  // earlier one, so nod1 is not played.
  EXPECT_FALSE(hero->PlayAction("wave2"));
  Settle();
  EXPECT_THAT(played, ElementsAre("wave2"));
  EXPECT_THAT(*hero->GetCurrentActions(), ElementsAre("", "", "wave2"));
  EXPECT_EQ(hero->GetAnimationLayer("wave"), 4);
  EXPECT_FALSE(hero->HasCacheAction());

  hero->PlayAnimation("wave");
  hero->StopAnimation("");
  EXPECT_TRUE(hero->IsPlayingAnimation("wave"));
  hero->StopAction(std::nullopt, true);
  EXPECT_FALSE(hero->IsPlayingAnimation("wave"));
}

TEST_F(ModelActions, TheLowestWaitingLayerPlaysAndDropsTheOthers) {
  const Ref<Model> hero = Loaded(kHero);
  // Both requests wait for the clip "wave"; layer 0 wins over layer 2 although it was asked for
  // later.
  hero->PlayAction("wave2");
  hero->PlayAction("wave0");
  Settle();
  EXPECT_THAT(played, ElementsAre("wave0"));
  EXPECT_FALSE(hero->PlayAction("unknown"));
  EXPECT_TRUE(hero->HasCacheAction());
}

TEST_F(ModelActions, ADrainedQueueDoesNotHoldUpTheLayersAfterIt) {
  const Ref<Model> hero = Loaded(kHero);
  for (const char* action : {"nod0", "a1", "b1", "c1"}) hero->PlayQueuedAction(action);
  hero->Tick(0.1f);
  // a1 starts in the first tick and lasts 1 s, so 0.9 more is too short and 1.1 lets b1 follow,
  // although layer 0 has nothing queued any more.
  hero->Tick(0.9f);
  EXPECT_THAT(played, ElementsAre("nod0", "a1"));
  hero->Tick(0.2f);
  EXPECT_EQ(played.back(), "b1");

  hero->StopLayer(1, true);
  EXPECT_FALSE(hero->IsPlayingAction("b1"));
  EXPECT_TRUE(hero->IsPlayingAction("nod0"));
  hero->PlayAction("jump0");
  // Five seconds leave ample time for c1, so jump0 staying last shows that nothing queued has
  // started after it.
  hero->Tick(5);
  EXPECT_FALSE(hero->IsPlayingAction("nod0"));
  EXPECT_EQ(played.back(), "jump0");
  hero->StopLayer(3, true);
  EXPECT_EQ(log.TakeErrors(), 1);
}

TEST_F(ModelActions, AQueuedActionMayDestroyItsModel) {
  // Held weakly, so that the test itself does not keep the model alive past DestroyModel.
  const Weak<Model> hero = Model::CreateModel(kHero, false, ResourceMask::HIGH_RES_ONLY);
  Settle();
  hero->PlayQueuedAction("a0");
  hero->PlayQueuedAction("b1");
  // Runs inside a0's Play, so b1 on the other layer must not start once the model is gone.
  onPlay.Add([&](std::string) {
    hero->StopAction(std::nullopt, true);
    Model::DestroyModel(hero.Lock());
  });
  Run();
  EXPECT_THAT(played, ElementsAre("a0"));
  EXPECT_FALSE(hero);
}

TEST_F(ModelActions, AClipIsBorrowedOnlyWhenTheModelLacksIt) {
  ModelHooks::Instance().animationModel = [](std::string_view) { return std::string("prefab/role/npc01.prefab"); };
  Model::SetModelAnimPath(kHero, "elsewhere");
  EXPECT_EQ(Model::GetAnimationPathStatic(kHero), "elsewhere");
  EXPECT_EQ(Model::GetAnimationFullPathStatic(kHero, "wave"), "_artresource/role/hero/animations/wave.anim");
  // The hero has no "bow", so the path leads to npc01's clip, while "wave" stays with the hero
  // despite the path given to SetModelAnimPath.
  EXPECT_EQ(Model::GetAnimationFullPathStatic(kHero, "bow"), "_artresource/role/npc01/animations/bow.anim");
  ModelHooks::Instance().animationModel = nullptr;
  EXPECT_EQ(Model::GetAnimationFullPathStatic(kHero, "bow"), "_artresource/role/npc01/animations/bow.anim");
  EXPECT_EQ(Model::ConvertModelPathToAnimationPath(kCoat), kCoat);
}

TEST_F(ModelActions, AnEffectFollowsItsBoneIntoAnotherResourceAndGoesWhenItHasFaded) {
  const Ref<Model> hero = Loaded(kHero);
  hero->PlayModelGFX(kHouse, "Bip001 Spine", 0.1f);
  // Same path and bone as before, so the running effect gets 5 s and no second one is made: three
  // calls, two effects.
  hero->PlayModelGFX(kHouse, "Bip001 Spine", 5);
  hero->PlayModelGFX(kHouse, "tail", -1);
  ASSERT_EQ(effects.size(), 2u);
  hero->SetModelGFXScale(kHouse, "Bip001 Spine", 2);
  hero->ChangeModel(kCoat);
  Settle();
  EXPECT_THAT(effects[0]->GetNode()->GetPosition(), IsNear({0, 5, 0}));
  // The scale of 2 was set before the resource changed and does not carry over.
  EXPECT_EQ(effects[0]->GetNode()->GetScale(), kOne);
  EXPECT_EQ(effects[1]->GetNode()->GetParent(), hero->GetNode()->ProtectedTransform());

  // Uses up the 5 s. The effect played with -1 has no end and goes with the model.
  hero->Tick(5);
  EXPECT_FALSE(effects[0]->GetNode());
  EXPECT_EQ(hero->GFXs.Count(), 1);
  Model::DestroyModel(hero);
  EXPECT_FALSE(effects[1]->GetNode());
}

TEST_F(ModelActions, AnEffectThatCannotStartIsGivenBack) {
  const Ref<Model> hero = Loaded(kHero);
  // Play throws after the effect was created, so the model has to log the error, return false and
  // have the node disposed.
  EXPECT_FALSE(hero->PlayModelGFX("broken", "Bip001", 1));
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_EQ(hero->GFXs.Count(), 0);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_FALSE(effects[0]->GetNode());
}

TEST_F(ModelActions, TheFirstLineAskedWhileTheEffectLoadsCounts) {
  const auto world = MakeRef<World>();
  const Ref<Actor> target = world->CreateEntity(World::ACTOR, 7).Cast<Actor>();
  target->LoadModel(kHero);
  const Ref<Model> hero = Loaded(kHero);
  Settle();
  hero->PlayModelGFX(kHouse, "Bip001", -1);
  hero->SetModelGFXLineRenderer(kHouse, "Bip001", 7, "Bip001 Spine");
  // Comes while the effect is still loading and changes nothing: the line ends at "Bip001 Spine",
  // from the first request.
  hero->SetModelGFXLineRenderer(kHouse, "Bip001", 7, "Bip001");
  Settle();
  ASSERT_TRUE(effects[0]->lineEnd);
  EXPECT_EQ(effects[0]->lineEnd, target->GetMainModel()->GetBoneTransform("Bip001 Spine"));
  world->Release();
}

}  // namespace
}  // namespace quorvel::test
