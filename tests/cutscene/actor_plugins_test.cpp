#include <algorithm>
#include <cstring>

#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/actor_child_node.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/actors/used_names_track.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "test_actor_proxy.h"

namespace quorvel::cinema::plugins {

namespace {

using namespace test;
using Id = plugins::DataType;

template <class T>
Ref<T> ReadBack(const Bytes& bytes) {
  // Starts from a new object, so whatever the bytes do not supply shows its default value. A
  // format failure passes through to the caller.
  const Ref<T> read = MakeRef<T>();
  ByteReader reader(bytes);
  read->Read(reader);
  return read;
}

/// Overwrites the 32-bit value at `offset` bytes from the first `marker` in `bytes`.
void Patch(Bytes& bytes, std::string_view marker, ptrdiff_t offset, int32_t value) {
  // The bytes are compared as unsigned, since char may be signed. The offset may be negative,
  // which reaches fields written before the marker.
  const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end(),
                                 [](uint8_t byte, char c) { return byte == uint8_t(c); });
  ASSERT_NE(found, bytes.end());
  // Copied byte by byte because the place need not be aligned for an int32_t.
  std::memcpy(&*(found + offset), &value, sizeof(value));
}

/// A cutscene of 25 frames with an actor "Hero" whose object "Body" builds a player through `proxy`.
class CutsceneActors : public CutsceneTest {
 public:
  CutsceneActors() {
    // The proxy is in place before Start builds the first actor and is taken away only after the
    // unit is gone.
    ClientActorHelper::Init(proxy);

    const Handle<SceneObject> body = hero->Root();
    body->AddComponent<ClientActorController>();
    body->AddComponent<CinemaAssetLoader>();
    body->AddComponent<ClientExpressionController>();
    const Handle<ClipPlayer> clips = body->AddComponent<ClipPlayer>();
    // Only man and woman variants exist, so looks of another age have no clip of their own in this
    // template.
    for (const auto* name : {"run_m", "run_w", "idle_m", "idle_w"}) {
      const auto clip = MakeRef<MotionClip>(name, ClipWrap::Loop);
      // The wrap test below reckons with this length.
      clip->SetLength(1.5f);
      clips->AddClip(clip);
    }
    SceneObject::Create("Prop", body->GetTransform())->AddComponent<ClientActorChildNode>();
    client->assets.Set("hero", hero);
    AddActor(*data, "Hero", "hero");
  }

  ~CutsceneActors() override {
    // The unit goes first, and the Step carries out the destruction, because actors still report
    // to the proxy as they are destroyed.
    unit->Destroy();
    Step();
    ClientActorHelper::Release();
  }

  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member,
                       std::string_view path = "Hero/Body") {
    return AddTrack(*data, typeId, path, component, member);
  }

  // Finds the object made for the running cutscene, not the template's, so it can be used only
  // after Start.
  Handle<Transform> Body() const { return unit->GetActor("Hero")->Find("Body"); }
  ClientActorController& Actor() const { return *Body()->GetComponent<ClientActorController>(); }

  Ref<TestActorProxy> proxy = MakeRef<TestActorProxy>();
  Ref<Template> hero = MakeRef<Template>("Body");
};

TEST_F(CutsceneActors, ACharacterPlaysTheClipOfItsLooksWithAFaceAndAPropAndGivesEverythingBack) {
  auto& looks = AddKey<ClientPlayerParamData>(Track(Id::PROPERTY_CLIENT_PLAYER, "ClientActorController", "Player"), 0);
  looks.gender = 2;
  looks.growstage = 4;
  looks.hair = 3;
  // This must stay the second track added: the check of the filled-in target name below finds it
  // as trackDataList()[1] and reads its third key.
  const auto anims = Track(Id::PROPERTY_CLIENT_ACTOR_ANIM_PLAY, "ClientActorController", "TargetAnim");
  AddKey<ClientActorTargetAnimParamData>(anims, 0).mAnimClipName = "run_m";
  AddKey<ClientActorTargetAnimParamData>(anims, 3).mAnimClipName = "missing";
  AddKey<ClientActorTargetAnimParamData>(anims, 5).mAnimClipName = "idle_m";
  const auto turns = Track(Id::PROPERTY_CLIENT_ACTOR_TRANS_ROTA, "ClientActorController", "TargetRota");
  // The 30 degrees of this key and the 90 appended below add up to the 120 expected of the model.
  AddKey<ClientActorTargetRotaParamData>(turns, 0).mVal = AngleAxis(30, kUp);
  auto& face =
      AddKey<ClientExpressParamData>(Track(Id::PROPERTY_CLIENT_EXPRESS, "ClientExpressionController", "Express"), 1);
  face.eye = "smile";
  face.mouth = "open";
  Start();

  ClientActorController& actor = Actor();
  EXPECT_EQ(proxy->heard, fmt::format("player {} 2 4; ", actor.ActorID()));
  EXPECT_FALSE(actor.IsLoaded());
  // The prop waits for the model, and hangs on the bone that the loaded model hands over.
  auto& prop = *Body()->Find("Prop")->GetComponent<ClientActorChildNode>();
  // The path has a separator at both ends and backslashes in the middle, and must still lead to
  // "bone/hand".
  prop.SetParent("/bone\\\\hand/");
  EXPECT_EQ(log.TakeErrors("找不到Id为 0"), 1);
  // The id is known but the model is not there yet, so the prop keeps waiting without an error.
  prop.SetActorID(actor.ActorID());
  actor.SetTargetRotaAppend(0, 90, 0);
  // Time passes, but the cutscene stays at frame 0 until the model has been delivered.
  Run(2);
  EXPECT_EQ(unit->frame(), 0);

  proxy->Deliver();
  EXPECT_TRUE(actor.IsLoaded());
  EXPECT_EQ(prop.GetTransform()->Parent()->Name(), "hand");
  EXPECT_EQ(prop.GetTransform()->LocalPosition(), Vec3(0));
  const Handle<ClipPlayer> model = proxy->model->GetComponent<ClipPlayer>();
  EXPECT_FALSE(model->FindState("own"));
  // The key asks for "run_m"; gender 2 at grow stage 4 turns that into the woman's clip.
  EXPECT_TRUE(model->IsPlaying("run_w"));
  Run(3);
  EXPECT_EQ(actor.RealAnimName(), "run_w");
  EXPECT_TRUE(Approximately(proxy->model->GetTransform()->LocalRotation(), AngleAxis(120, kUp)));
  EXPECT_TRUE(proxy->heard.ends_with(fmt::format("face {} smile open; ", actor.ActorID()))) << proxy->heard;

  Run(3);
  EXPECT_EQ(actor.RealAnimName(), "idle_w");
  EXPECT_TRUE(model->IsPlaying("idle_w"));
  // The requested name stays as the key gave it; only the name really played is changed to fit the
  // looks.
  EXPECT_EQ(actor.TargetAnim(), "idle_m");
  EXPECT_TRUE(log.Contains("动作[missing]不在模板中:Body"));
  // A key without a target name is given the model's.
  const auto& key = *unit->trackDataList()[1]->mFrameList[2]->mParamData.Cast<ClientActorTargetAnimParamData>();
  EXPECT_EQ(key.targetName, "Model");

  // The id is read now, as the actor can no longer be asked once the unit is destroyed.
  const int id = actor.ActorID();
  unit->Destroy();
  Step();
  EXPECT_TRUE(proxy->heard.ends_with(fmt::format("destroy {}; ", id))) << proxy->heard;
  // While it acts, the model lacks its own clip, as checked above. When handed back it must have
  // that clip again and none of the template's.
  EXPECT_EQ(proxy->clipsAtDestroy, std::vector<std::string>{"own"});
  EXPECT_EQ(client->openHandles, 0);
}

TEST_F(CutsceneActors, TheCutsceneWaitsForTheModelWhateverTheOrderOfItsComponents) {
  const auto loaderFirst = MakeRef<Template>("Body");
  // The loader is added before the controller here, the reverse of the fixture's template; the
  // wait must not depend on which one comes first.
  loaderFirst->Root()->AddComponent<CinemaAssetLoader>();
  loaderFirst->Root()->AddComponent<ClientActorController>();
  client->assets.Set("hero", loaderFirst);
  Start();
  Run(3);
  EXPECT_EQ(unit->frame(), 0);
  EXPECT_FALSE(unit->IsWaitLoaderListEmpty());
  proxy->Deliver();
  Run(3);
  EXPECT_GT(unit->frame(), 0);
}

TEST_F(CutsceneActors, ANewIdOrPathLooksEverySegmentUpAgain) {
  Start();
  proxy->Deliver();
  Run();
  ClientActorController& actor = Actor();
  auto& prop = *Body()->Find("Prop")->GetComponent<ClientActorChildNode>();
  prop.SetParent("bone/hand");
  EXPECT_EQ(log.TakeErrors("找不到Id为 0"), 1);
  prop.SetActorID(actor.ActorID());
  EXPECT_EQ(prop.GetTransform()->Parent()->Name(), "hand");

  // Takes the prop off the bone by hand, so that the last check can pass only if the lookup is
  // really done again.
  prop.GetTransform()->SetParent(Body(), false);
  prop.SetActorID(actor.ActorID() + 100);
  EXPECT_EQ(log.TakeErrors("找不到Id为"), 1);
  prop.SetActorID(actor.ActorID());
  EXPECT_EQ(prop.GetTransform()->Parent()->Name(), "hand");
  // The model has the bone but no "foot" below it, so the error names the whole path.
  prop.SetParent("bone/foot");
  EXPECT_EQ(log.TakeErrors("找不到名为 bone/foot"), 1);
}

TEST_F(CutsceneActors, APathMadeInvalidWhileWaitingForTheModelAttachesNothing) {
  Start();
  auto& prop = *Body()->Find("Prop")->GetComponent<ClientActorChildNode>();
  prop.SetParent("bone/hand");
  EXPECT_EQ(log.TakeErrors("找不到Id为 0"), 1);
  prop.SetActorID(Actor().ActorID());
  // The waiting request for "bone/hand" must not survive this. The bad path is reported now and
  // again when the model arrives, and the prop stays where it was.
  prop.SetParent("/");
  EXPECT_EQ(log.TakeErrors("父节点字串 / 不合法"), 1);
  proxy->Deliver();
  EXPECT_EQ(prop.GetTransform()->Parent(), Body());
  EXPECT_EQ(log.TakeErrors("父节点字串 / 不合法"), 1);
}

TEST_F(CutsceneActors, ADynamicParentTrackMountsOnTheModelAndWaitsWhileItIsRebuilt) {
  const auto gear = MakeRef<Template>("Sword");
  client->assets.Set("gear", gear);
  AddActor(*data, "Gear", "gear");
  auto& mount = AddKey<TransformParamData>(
      AddTrack(*data, cinema::DataType::PROPERTY_TRANSFORM_PARENT, "Gear/Sword", "Transform", "Parent"), 0);
  mount.mActorName = "Hero";
  mount.mGoPath = "bone/hand";
  // A dynamic parent is looked up on the model that the actor builds, so it has to follow when
  // that model is replaced.
  mount.isDynamic = true;
  Start();
  proxy->Deliver();
  Run(2);
  // The sword is reached through the node of its parent track, found by the method name.
  const auto parenting = std::ranges::find_if(
      unit->trackNodeList(), [](const Ref<TrackNode>& node) { return node->data()->methodName() == "Parent"; });
  ASSERT_NE(parenting, unit->trackNodeList().end());
  const Handle<Transform> sword = (*parenting)->transform();
  ASSERT_TRUE(sword);
  // The sword does not hang on the bone directly: a mount node lies between, hence the two steps
  // up to "hand".
  EXPECT_EQ(sword->Parent()->Name(), kMountNodeName);
  EXPECT_EQ(sword->Parent()->Parent()->Name(), "hand");

  ClientPlayer other = Actor().Player();
  other.hair = 5;
  Actor().FocusRebuildPlayer(other);
  // Between the two models the sword has no parent, so it is not tied to a model that is being
  // replaced.
  EXPECT_FALSE(sword->Parent());
  proxy->Deliver();
  // Compared with the bone of the new model, because a bone of the same name on the old one would
  // pass a check by name.
  EXPECT_EQ(sword->Parent()->Parent()->GetSceneObject(),
            proxy->model->GetTransform()->Find("bone/hand")->GetSceneObject());
}

TEST_F(CutsceneActors, TheAnswerToAReplacedBuildIsIgnored) {
  proxy->recycles = true;
  Start();
  const Handle<SceneObject> first = proxy->model;
  ClientPlayer other = Actor().Player();
  other.hair = 5;
  Actor().FocusRebuildPlayer(other);
  // The test means something only if the second build has a model of its own.
  ASSERT_NE(proxy->model, first);
  const Handle<CinemaAssetLoader> waits = Body()->GetComponent<CinemaAssetLoader>();
  // Answers the first build, which nobody wants any more: it must neither become the target nor
  // end the wait.
  proxy->DeliverOldest();
  EXPECT_FALSE(Actor().TargetGO());
  EXPECT_FALSE(waits->isDone());
  proxy->Deliver();
  EXPECT_EQ(Actor().TargetGO(), proxy->model);
  EXPECT_TRUE(waits->isDone());
}

TEST_F(CutsceneActors, LooksComeFromTheFirstKeyOrTheHostAndAreCorrectedBeforeBuilding) {
  auto& looks = AddKey<ClientPlayerParamData>(Track(Id::PROPERTY_CLIENT_PLAYER, "ClientActorController", "Player"), 0);
  // 7 is not a usable gender and is corrected to 1 before the proxy is asked.
  looks.gender = 7;
  looks.growstage = 4;
  Start();
  ClientActorController& actor = Actor();
  const int id = actor.ActorID();
  EXPECT_EQ(proxy->heard, fmt::format("player {} 1 4; ", id));

  ClientPlayer bound = actor.Player();
  // Binding the gender takes over the grow stage as well: the request changes from "1 4" to "2 3".
  // The old model is destroyed before the new one is asked for.
  bound.bindHostPlayerGender = true;
  actor.FocusRebuildPlayer(bound);
  EXPECT_TRUE(proxy->heard.ends_with(fmt::format("destroy {}; player {} 2 3; ", id, id))) << proxy->heard;

  // An equal record asks for nothing; a key clears every bind flag.
  actor.SetPlayer(actor.Player());
  // Setting the same looks again must not start a build, or a repeated key would reload the model.
  EXPECT_FALSE(actor.IsActorBuilding());
  ClientNpc npc = actor.Npc();
  npc.npcId = 9;
  actor.SetNpc(npc);
  EXPECT_TRUE(actor.IsActorBuilding());
  actor.SetActorType(ClientActorType::Npc);
  // The id and the type are both set before this Run, and the last thing the proxy hears is a
  // build of npc 9.
  Run();
  EXPECT_TRUE(proxy->heard.ends_with(fmt::format("npc {} 9; ", id))) << proxy->heard;
  // The target name belongs to the delivered model, so it is empty during the build.
  EXPECT_EQ(actor.TargetName(), "");
  proxy->Deliver();
  EXPECT_EQ(actor.TargetName(), "Model");
}

TEST_F(CutsceneActors, InAnEditingToolChangesWaitForThePreview) {
  struct EditorUnit : CinemaUnit {
    bool isEditor() const override { return true; }
  };
  // Replaced before Start, so that the components meet a unit that calls itself an editor from the
  // beginning.
  unit = MakeRef<EditorUnit>();
  Start();
  proxy->Deliver();
  ClientActorController& actor = Actor();
  actor.SetPlayerHair(7);
  // The value is stored at once; only the rebuild waits until the preview is switched on.
  EXPECT_EQ(actor.PlayerHair(), 7);
  EXPECT_FALSE(actor.IsActorBuilding());
  actor.SetEnablePreview(true);
  EXPECT_TRUE(actor.IsActorBuilding());

  auto& expression = *Body()->GetComponent<ClientExpressionController>();
  Step();
  expression.SetEyeExpress("wink");
  EXPECT_EQ(expression.EyeExpress(), "wink");
  EXPECT_FALSE(expression.IsActorBuilding());
  expression.SetEnablePreview(true);
  EXPECT_TRUE(expression.IsActorBuilding());

  // A controller of a game's cutscene tells the plug-ins that they run in the game again.
  SceneObject::Create("Game")->AddComponent<ClientTargetController>()->Init(MakeRef<CinemaUnit>());
  // The flag is asked for on the class and not on an object, so it would carry over into later
  // tests if nothing set it back.
  EXPECT_FALSE(MBCinemaBehaviour::IsEditor());
}

TEST_F(CutsceneActors, ThePlayersEquipmentIsToldAtTheFirstFrameAndWhenItsIdsChange) {
  // Added to the template, so it has to happen before Start makes the actor from it.
  hero->Root()->AddComponent<PlayerEquipmentController>();
  Start();
  const int id = Actor().ActorID();
  auto& equipment = *Body()->GetComponent<PlayerEquipmentController>();
  equipment.FocusRebuildEquips(std::vector<int32_t>{4, 5});
  Step();
  EXPECT_TRUE(proxy->heard.ends_with(fmt::format("equip {} 2; ", id))) << proxy->heard;
  proxy->heard.clear();
  // The same ids in another order count as no change, and the game hears nothing.
  equipment.SetEquipItems({5, 4});
  Step();
  EXPECT_EQ(proxy->heard, "");
  equipment.SetEquipItems({5});
  Step();
  EXPECT_EQ(proxy->heard, fmt::format("equip {} 1; ", id));
}

TEST_F(CutsceneActors, AClipKeyFollowsTheCutscenesTimeAndWrapsALoopingClip) {
  // The fixture's 25 frames would end too early. A frame is 0.04 seconds, so 4 seconds give 100
  // frames, enough for the 52 needed here.
  data->mCommonData->SetTimeLen(4);
  AddKey<ClientActorTargetAnimParamData>(
      Track(Id::PROPERTY_CLIENT_ACTOR_ANIM_PLAY, "ClientActorController", "TargetAnim"), 2)
      .mAnimClipName = "run_m";
  Start();
  proxy->Deliver();
  ASSERT_TRUE(StepUntil([&] {
    // An update of 0 brings the unit up to date without adding time of its own before the frame is
    // read.
    unit->Update(0);
    return unit->frame() >= 2 + 50;
  }));
  // Without looks of its own the player is built as a man.
  EXPECT_EQ(Actor().RealAnimName(), "run_m");
  const Ref<ClipState> state = proxy->model->GetComponent<ClipPlayer>()->FindState("run_m");
  const float elapsed = static_cast<float>(unit->frame() - 2) * 0.04f;
  EXPECT_GT(elapsed, 1.5f);
  // 50 frames after the key 2.0 seconds have passed, and the clip of 1.5 seconds stands at 0.5 in
  // its second round. The tolerance covers a little more than one frame.
  EXPECT_NEAR(state->time, std::fmod(elapsed, 1.5f), 0.05f);
}

TEST_F(CutsceneActors, AnNpcKeyWithoutAnIdKeepsTheTemplatesAndBuildsNothing) {
  AddKey<ClientNpcParamData>(Track(Id::PROPERTY_CLIENT_NPC, "ClientActorController", "Npc"), 0);
  Start();
  // The key still switches the actor to an npc; without an id there is just nothing to ask the
  // proxy for.
  EXPECT_EQ(Actor().ActorType(), ClientActorType::Npc);
  EXPECT_EQ(proxy->heard, "");
  EXPECT_FALSE(Actor().IsLoaded());
}

TEST_F(CutsceneActors, ResolvedNamesFollowGenderAndGrowStage) {
  Start();
  proxy->Deliver();
  ClientActorController& actor = Actor();
  struct Case {
    int gender, growStage;
    std::string requested, resolved;
  };
  // Only a grown woman turns "run_m" into "run_w". At grow stage 3 the template has no fitting
  // variant and the name stays, as does a name asked for with gender 0.
  const Case cases[] = {
      {2, 4, "run_m", "run_w"}, {1, 4, "run_m", "run_m"}, {2, 3, "run_m", "run_m"}, {0, 4, "run_w", "run_w"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // Written straight into the field, so that changing the looks starts no build that would take
    // the model away.
    actor._player.gender = c.gender;
    actor._player.growstage = c.growStage;
    // Puts the same clip in place before the request, so no case depends on the one before it.
    actor.SetAnimName("run_m", false);
    EXPECT_EQ(actor.SetAnimName(c.requested, false), c.resolved);
  }
  actor._player.gender = 2;
  EXPECT_EQ(actor.SetAnimName("idle_m", true), "idle_w");
  // With true the name is resolved but not kept: the target is still "run_w" from the last case.
  EXPECT_EQ(actor.TargetAnim(), "run_w");
}

TEST(CutsceneActorRecords, CountsThatOverrunTheirBlockFailAndCountsBelowOneKeepTheirMeaning) {
  ClientNpcParamData npc;
  // Four equal bytes, the letter z, which look the same in either byte order and so serve as a
  // marker. The count of the equipment ids follows directly, 4 bytes after the start of the
  // marker.
  npc.npcId = 0x7a7a7a7a;
  npc.equipIds = {{3, 4}};
  Bytes bytes = BytesOf(npc);
  EXPECT_EQ(ReadBack<ClientNpcParamData>(bytes)->equipIds, npc.equipIds);
  // A count of about a million in a record of a few bytes has to fail as a format error instead of
  // being believed.
  Patch(bytes, "zzzz", 4, 1 << 20);
  EXPECT_THROW(ReadBack<ClientNpcParamData>(bytes), FormatFailure);
  // A negative count stands for a list that is absent, which differs from an empty one.
  Patch(bytes, "zzzz", 4, -1);
  EXPECT_FALSE(ReadBack<ClientNpcParamData>(bytes)->equipIds);
  npc.equipIds.reset();
  EXPECT_FALSE(ReadBack<ClientNpcParamData>(BytesOf(npc))->equipIds);

  using Expressions = UsedNamesTrackData<Id::PROPERTY_CLIENT_EXPRESS, Id::PARAM_CLIENT_EXPRESS, true>;
  using Clips = UsedNamesTrackData<Id::PROPERTY_ANIMATION_CONTROLLER, Id::PARAM_ANIMATION_CONTROLLER, false>;
  Expressions expressions;
  expressions.names = {{"zzzz", "wink"}};
  Clips clips;
  clips.names = expressions.names;
  // The count lies before the first name's one-byte length.
  Bytes tracked = BytesOf(expressions);
  // Four bytes of count and one byte for the length of "zzzz" lie before the marker, hence -5.
  Patch(tracked, "zzzz", -5, 1 << 20);
  EXPECT_THROW(ReadBack<Expressions>(tracked), FormatFailure);
  tracked = BytesOf(clips);
  Patch(tracked, "zzzz", -5, 1 << 20);
  EXPECT_THROW(ReadBack<Clips>(tracked), FormatFailure);
  // For this kind of track a count below one gives an empty list, while the kind with true as its
  // last argument keeps an absent list absent. The last two checks read the same bytes both ways.
  Patch(tracked, "zzzz", -5, -3);
  EXPECT_EQ(ReadBack<Clips>(tracked)->names, std::vector<std::string>());
  EXPECT_EQ(ReadBack<Expressions>(BytesOf(expressions))->names, expressions.names);
  Expressions none;
  EXPECT_FALSE(ReadBack<Expressions>(BytesOf(none))->names);
  EXPECT_EQ(ReadBack<Clips>(BytesOf(none))->names, std::vector<std::string>());
}

TEST(CutsceneAnimationClips, ReferencesGiveTheirFileNameFolderAndCandidates) {
  struct Case {
    bool isPlayer;
    std::string_view folder, reference, name, path;
    std::array<std::string, 4> candidates;
  };
  // A reference with a folder of its own ignores the given one, and both parts are lowered. For a
  // player, "_m" at the end of the name or of a "dummy_" folder is swapped for each of m, w, b and
  // g, in that order. Others get one candidate even if the name ends in "_m". "m" and ".an" are
  // too short to carry a suffix or an extension and pass through unchanged.
  const Case cases[] = {
      {true,
       "x",
       "Actions/Run_M.anim",
       "run_m",
       "actions",
       {"actions/run_m.anim", "actions/run_w.anim", "actions/run_b.anim", "actions/run_g.anim"}},
      {true,
       "x",
       "chars/dummy_w/animations/idle",
       "idle",
       "chars/dummy_w/animations",
       {"chars/dummy_m/animations/idle.anim", "chars/dummy_w/animations/idle.anim",
        "chars/dummy_b/animations/idle.anim", "chars/dummy_g/animations/idle.anim"}},
      {false, "npc/anim/", "wave", "wave", "npc/anim", {"npc/anim/wave.anim", "", "", ""}},
      {false, "npc/anim", "run_m", "run_m", "npc/anim", {"npc/anim/run_m.anim", "", "", ""}},
      {true, "f", "m", "m", "f", {"f/m.anim", "", "", ""}},
      {true, "f", ".an", ".an", "f", {"f/.an.anim", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    std::string name;
    std::string path;
    // The result is true when variants were found, which shows as a filled second candidate.
    EXPECT_EQ(AnimationController::TryGetAnimRealPath(c.isPlayer, c.folder, c.reference, name, path),
              !c.candidates[1].empty());
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(path, c.path);
    // The candidates lie in a member shared by all calls, so they are read before the next one.
    // The cases with one candidate also show that the other places are emptied.
    EXPECT_EQ(AnimationController::_tempAnimClipRealPaths, c.candidates);
  }
}

TEST(CutsceneAnimationClips, EachLooksTakeTheirVariantThenTheOtherAge) {
  const auto clip = [](std::string_view name) { return MakeRef<MotionClip>(name); };
  // The places stand for man, woman, boy and girl in this order, the same as the candidate paths
  // above.
  const AnimClipSlots all{clip("m"), clip("w"), clip("b"), clip("g")};
  const AnimClipSlots man{clip("m"), nullptr, nullptr, nullptr};
  const AnimClipSlots girl{nullptr, nullptr, nullptr, clip("g")};
  struct Case {
    int gender, growStage;
    const AnimClipSlots& slots;
    std::string_view expected;
  };
  // Grow stage 3 picks the child's clip. A boy without one takes the man's and a woman without one
  // the girl's, but a woman never gets the man's. With gender -1 the man's clip is taken, and
  // without it none, even if a girl's is there.
  const Case cases[] = {{1, 4, all, "m"},  {2, 4, all, "w"},  {1, 3, all, "b"},  {2, 3, all, "g"}, {1, 3, man, "m"},
                        {2, 4, girl, "g"}, {-1, 3, all, "m"}, {-1, 4, girl, ""}, {2, 4, man, ""}};
  for (const Case& c : cases) {
    const Ref<MotionClip> chosen = AnimationController::GetAnimClipWithClips(c.gender, c.growStage, c.slots);
    EXPECT_EQ(chosen ? chosen->Name() : "", c.expected) << c.gender << " " << c.growStage;
  }
}

/// A player's looks and clip folder, and the target it plays on.
class ClipSource : public Object, public IAnimationController, public IAnimationTarget {
 public:
  // Denies the boy's variant, so one of the four candidates is never asked for.
  bool HasResourceInPath(const std::string& path) override { return !rejectsAll && !path.ends_with("_b.anim"); }
  void RegisterTargetDestroyEvent(const Callback<void()>& callback) override { onDestroy.Add(callback); }
  void UnregisterTargetDestroyEvent(const Callback<void()>& callback) override { onDestroy.Remove(callback); }
  // Together with grow stage 4 this makes the source a grown woman, which is why "run_m" is played
  // as "run_w".
  int PlayerGender() const override { return 2; }
  bool IsPlayer() const override { return true; }
  int PlayerGrowStage() const override { return 4; }
  std::string AnimClipPath() const override { return "chars/anims"; }
  HumanoidBodyTypes HumanoidBodyType() const override { return HumanoidBodyTypes::WholeBody; }
  Handle<SceneObject> TargetGO() const override { return target; }

  Event<> onDestroy;
  Handle<SceneObject> target;
  bool rejectsAll = false;
};

/// Plays the variant that fits its looks, and writes down what it is given.
struct TestClipHandler : IAnimationHandler {
  void SetCinemaUnit(const Ref<CinemaUnit>&) override {}
  void SetAnimClips(std::shared_ptr<const AnimClipTable> table) override { clips = std::move(table); }
  void PlayAnimation(const AnimationParams& params) override {
    // A missing table, an unknown name and a variant that does not fit all end as "nothing", so
    // the log shows a play that came too early instead of crashing.
    const AnimClipSlots* slots = clips ? clips->Find(params.animClipName.value_or("")) : nullptr;
    const Ref<MotionClip> clip = slots ? AnimationController::GetAnimClipWithClips(gender, growStage, *slots) : nullptr;
    heard += fmt::format("play {}; ", clip ? clip->Name() : "nothing");
    playing = params;
  }
  void UpdateAnimationElapse(float seconds, const AnimationParams&) override {
    heard += fmt::format("at {}; ", seconds);
  }
  void GetPlayingAnimClips(Handle<SceneObject>, AnimationParams& played, AnimationParams&) override {
    played = playing;
  }
  void Release() override { heard += "released; "; }
  Handle<ClipPlayer> AnimationComponent() const override { return animation; }
  Handle<StateAnimator> AnimatorComponent() const override { return nullptr; }

  int gender = 0;
  int growStage = 0;
  Handle<ClipPlayer> animation;
  std::shared_ptr<const AnimClipTable> clips;
  AnimationParams playing;
  std::string heard;
};

class CutsceneAnimation : public EngineTest {
 public:
  CutsceneAnimation() {
    // The registry is shared by the whole test program, so the cutscene types are described only
    // if no earlier test has done it.
    if (!reflect::TypeOf<CinemaUnit>().IsDescribed()) RegisterCutscenes(reflect::Types());
    InstallCutscenePlugins();
    CinemaUnit::SetClientRT(client);
    for (const auto* name : {"run_m", "run_w", "run_g"})
      client->assets.Set(fmt::format("chars/anims/{}.anim", name), MakeRef<MotionClip>(name));
    // Hands out the one handler that the test can read and notes the looks it was made for. The
    // function holds `this`, so it must not stay installed longer than the fixture lives.
    AnimationHandlerMakers::legacy = [this](const Ref<CinemaUnit>&, Handle<ClipPlayer> animation, int gender,
                                            int growStage, bool, bool, PoseCulling, const std::string&) {
      handler->gender = gender;
      handler->growStage = growStage;
      handler->animation = animation;
      return handler;
    };
    source->target = SceneObject::Create("Target");
    source->target->AddComponent<ClipPlayer>();
  }
  ~CutsceneAnimation() override { AnimationHandlerMakers::legacy = _installed; }

  Ref<CutsceneClient> client = MakeRef<CutsceneClient>();
  Ref<ClipSource> source = MakeRef<ClipSource>();
  std::shared_ptr<TestClipHandler> handler = std::make_shared<TestClipHandler>();
  /// The clip players' own maker, which the test stands in for.
  AnimationHandlerMakers::Legacy _installed = AnimationHandlerMakers::legacy;
  Handle<AnimationController> controller = SceneObject::Create("Animated")->AddComponent<AnimationController>();
};

TEST_F(CutsceneActors, WithoutATemplateTheClipTrackPlaysItsLoadedVariantOnTheModel) {
  // Has no clip player, unlike the fixture's template, so the clips have to come from the track
  // and play on the model's own player.
  const auto plain = MakeRef<Template>("Body");
  plain->Root()->AddComponent<ClientActorController>();
  plain->Root()->AddComponent<CinemaAssetLoader>();
  plain->Root()->AddComponent<AnimationController>();
  client->assets.Set("hero", plain);
  for (const auto* name : {"run_m", "run_w"})
    client->assets.Set(fmt::format("chars/anims/{}.anim", name), MakeRef<MotionClip>(name, ClipWrap::Loop));
  auto& looks = AddKey<ClientPlayerParamData>(Track(Id::PROPERTY_CLIENT_PLAYER, "ClientActorController", "Player"), 0);
  looks.gender = 2;
  looks.growstage = 4;
  const auto playing = Track(Id::PROPERTY_ANIMATION_CONTROLLER, "AnimationController", "PlayAnimParams");
  AddKey<ValueTypeParamData<AnimationParams>>(playing, 2).value.animClipName = "run_m";
  // What an editing tool collects from the keys when it writes the file.
  using ClipsTrack = UsedNamesTrackData<Id::PROPERTY_ANIMATION_CONTROLLER, Id::PARAM_ANIMATION_CONTROLLER, false>;
  // Written with capitals on purpose: the controller is expected to list the name in lower case.
  playing.Cast<ClipsTrack>()->names = {{"Run_M"}};
  // A stand-in for the clip players.
  const AnimationHandlerMakers::Legacy installed = AnimationHandlerMakers::legacy;
  const auto handler = std::make_shared<TestClipHandler>();
  AnimationHandlerMakers::legacy = [handler](const Ref<CinemaUnit>&, Handle<ClipPlayer> animation, int gender,
                                             int growStage, bool, bool, PoseCulling, const std::string&) {
    handler->gender = gender;
    handler->growStage = growStage;
    handler->animation = animation;
    return handler;
  };
  Start();
  auto& clips = *Body()->GetComponent<AnimationController>();
  EXPECT_EQ(clips.UsedAnimClipNames(), std::vector<std::string>{"run_m"});
  ASSERT_TRUE(clips.LoadedAnimClips());
  // The clips are there before the model is. Place 1 holds the woman's variant.
  EXPECT_EQ(clips.LoadedAnimClips()->At("run_m")[1]->Name(), "run_w");
  int loaded = 0;
  clips.OnAnimControllerLoaded.Add([&](Handle<ClipPlayer> animation, Handle<StateAnimator>) {
    EXPECT_EQ(animation, proxy->model->GetComponent<ClipPlayer>());
    ++loaded;
  });
  // The controller learns of its target only now, and the event must come once, with the player of
  // the delivered model.
  proxy->Deliver();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(handler->gender, 2);
  Run(4);
  // The key lies at frame 2: playing starts with an elapsed time of 0, and the next frame adds
  // 0.04.
  EXPECT_TRUE(handler->heard.starts_with("play run_w; at 0; at 0.04; ")) << handler->heard;

  unit->Destroy();
  Step();
  EXPECT_TRUE(handler->heard.ends_with("released; "));
  EXPECT_EQ(client->openHandles, 0);
  AnimationHandlerMakers::legacy = installed;
}

TEST_F(CutsceneAnimation, APlayersClipsLoadInEveryVariantAndPlayForItsLooks) {
  client->defers = true;
  const Handle<CinemaAssetLoader> waits = controller->GetComponent<CinemaAssetLoader>();
  ASSERT_TRUE(waits);
  AnimationParams run;
  run.animClipName = "run_m";
  // Asked for before a source, a target or any clips exist. The request is remembered and carried
  // out once the clips have arrived.
  controller->PlayAnimation(run);
  controller->SetAnimController(source);
  controller->SetTarget(source);
  // The first two names are equal once lowered and the empty one is dropped, so a single name is
  // left to load.
  controller->SetUsedAnimClipNames({"Run_M", "run_m", ""});
  EXPECT_EQ(controller->UsedAnimClipNames(), std::vector<std::string>{"run_m"});
  EXPECT_FALSE(waits->isDone());
  EXPECT_EQ(client->openHandles, 3);  // the boy's variant does not exist

  client->Deliver();
  EXPECT_TRUE(waits->isDone());
  const AnimClipSlots& slots = controller->LoadedAnimClips()->At("run_m");
  EXPECT_EQ(slots[0]->Name(), "run_m");
  EXPECT_EQ(slots[1]->Name(), "run_w");
  EXPECT_FALSE(slots[2]);
  EXPECT_EQ(slots[3]->Name(), "run_g");
  // Logged once: the early request made before the clips arrived must not add a "play nothing".
  EXPECT_EQ(handler->heard, "play run_w; ");
  EXPECT_EQ(handler->gender, 2);

  controller->UpdateAnimationElapse(0.5f, run);
  // The target announces its end and the controller lets its handler go, while the loaded clips
  // stay until the controller itself is destroyed.
  source->onDestroy.Raise();
  EXPECT_EQ(handler->heard, "play run_w; at 0.5; released; ");
  DestroyNow(controller->GetSceneObject());
  EXPECT_EQ(client->openHandles, 0);
}

TEST_F(CutsceneAnimation, ScriptsHandTheControllerItsSourceAndTarget) {
  const Handle<ClipPlayer> own = controller->GetSceneObject()->AddComponent<ClipPlayer>();
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("animated", controller);
  // The controller is both source and target here. It knows no gender of its own, and the handler
  // is made with -1.
  lua->DoString("animated:SetAnimController(animated); animated:SetTarget(animated)");
  EXPECT_EQ(handler->animation, own);
  EXPECT_EQ(handler->gender, -1);
  // A target of none releases the clip player.
  lua->DoString("animated:SetTarget(nil)");
  EXPECT_EQ(handler->heard, "released; ");
}

TEST_F(CutsceneAnimation, ALoadThatEndsInsideTheCallHoldsNothingBack) {
  // With every path denied there is nothing to load, so the load is over before the call returns.
  // The loader must not be left waiting for an answer that cannot come.
  source->rejectsAll = true;
  controller->SetAnimController(source);
  controller->SetUsedAnimClipNames({"run_m"});
  EXPECT_TRUE(controller->GetComponent<CinemaAssetLoader>()->isDone());
  // The table exists but is empty, which tells a finished load without clips from one that has not
  // ended.
  EXPECT_TRUE(controller->LoadedAnimClips()->empty());

  // Loads that arrive after the controller has let go are given back.
  source->rejectsAll = false;
  client->defers = true;
  controller->SetUsedAnimClipNames({"run_w"});
  EXPECT_FALSE(controller->GetComponent<CinemaAssetLoader>()->isDone());
  // Nothing is left to load in place of the released load, so the cutscene does not wait for it.
  controller->SetUsedAnimClipNames({});
  EXPECT_TRUE(controller->GetComponent<CinemaAssetLoader>()->isDone());
  // The answer to the abandoned load arrives now, and its handles must be given back at once.
  client->Deliver();
  EXPECT_EQ(client->openHandles, 0);
  controller->SetUsedAnimClipNames({"run_w"});
  // A list with only an empty name comes down to an empty list and also ends the wait.
  controller->SetUsedAnimClipNames({""});
  EXPECT_TRUE(controller->GetComponent<CinemaAssetLoader>()->isDone());
}

TEST(CutsceneAnimationRecords, KeysCompareByPathThenNameThenEveryField) {
  AnimationParams a;
  AnimationParams b;
  b.speed = 2;
  // Without a name or a path every field counts, so the speeds tell the two apart.
  EXPECT_FALSE(a == b);
  a.animClipName = b.animClipName = "run";
  // Once the names agree, the different speeds no longer matter.
  EXPECT_TRUE(a == b);
  a.animClipPath = b.animClipPath = "x/run";
  EXPECT_TRUE(a == b);
  b.animClipPath = "";
  // The names still agree, but the path is compared first.
  EXPECT_FALSE(a == b);

  ValueTypeParamData<AnimationParams> key;
  key.value = a;
  key.value.humanoidType = HumanoidBodyTypes::Upbody;
  const Bytes bytes = BytesOf(key);
  const auto read = ReadBack<ValueTypeParamData<AnimationParams>>(bytes);
  EXPECT_EQ(read->value.humanoidType, HumanoidBodyTypes::Upbody);
  // Comparing the bytes covers the fields that == passes over when name and path agree.
  EXPECT_EQ(BytesOf(*read), bytes);
}

/// A game handler for targets; `shows` is what it says the target's visibility is.
struct TargetHandler : IClientTargetHandler, IVisibleClientTargetHandler {
  void OnChangeTarget(const ClientTargetInfo& info) override {
    heard += fmt::format("target {} {}; ", static_cast<int>(info.type), info.param.value_or("none"));
  }
  bool GetTargetVisible(const ClientTargetInfo&) override { return shows; }
  void OnChangeVisible(const ClientTargetInfo&, const ClientTargetVisibleParams& visible) override {
    heard += fmt::format("visible {}; ", visible.visible);
  }
  std::string heard;
  bool shows = true;
};

// Knows nothing of visibility, so a visibility change must pass it by without harm.
struct OnlyTargetHandler : IClientTargetHandler {
  void OnChangeTarget(const ClientTargetInfo&) override { ++changes; }
  int changes = 0;
};

TEST_F(CutsceneAnimation, TargetsReachTheGameOnceAndAVisibilitySetEarlyWaitsForTheNextTarget) {
  auto& targets = *SceneObject::Create("Targets")->AddComponent<ClientTargetController>();
  const ClientTargetInfo host{ClientTargetType::HostPlayer, "me", 0};
  targets.SetVisible({true});
  const auto handler = std::make_shared<TargetHandler>();
  targets.SetHandler(handler);
  targets.SetTarget(host);
  // The same target a second time is not passed on: the log shows one entry for it.
  targets.SetTarget(host);
  EXPECT_EQ(handler->heard, "target 2 me; visible false; ");
  targets.SetVisible({true});
  EXPECT_TRUE(handler->heard.ends_with("visible true; "));
  EXPECT_TRUE(targets.TargetVisible());

  const auto only = std::make_shared<OnlyTargetHandler>();
  targets.SetHandler(only);
  targets.SetVisible({false});
  targets.SetTarget({ClientTargetType::NpcTemplate, "", 7});
  // Only the new target counts as a change; the visibility set just before adds nothing.
  EXPECT_EQ(only->changes, 1);

  // An absent text is stored as an empty one, and the two differ.
  TargetParamData key;
  // The number needs more than 32 bits, so a field written too narrow would lose it.
  key.value = {ClientTargetType::Camera, std::nullopt, 1LL << 40};
  const auto read = ReadBack<TargetParamData>(BytesOf(key));
  ClientTargetVisibleParamData shown;
  shown.value.visible = true;
  EXPECT_TRUE(ReadBack<ClientTargetVisibleParamData>(BytesOf(shown))->value.visible);
  EXPECT_EQ(read->value.param, "");
  EXPECT_EQ(read->value.numberParam, 1LL << 40);
  EXPECT_FALSE(read->value == key.value);

  const auto lua = MakeRef<ScriptState>();
  const reflect::Value made =
      lua->DoString("local t = ClientTargetInfo(); t.type = ClientTargetType.SelectTarget; t.param = 'boss'; return t");
  ASSERT_TRUE(made.TryGet<ClientTargetInfo>());
  EXPECT_EQ(made.TryGet<ClientTargetInfo>()->type, ClientTargetType::SelectTarget);
  EXPECT_EQ(made.TryGet<ClientTargetInfo>()->param, "boss");
  EXPECT_EQ(lua->DoString("return ClientExpression.Default().eyePathIndex").ToString(), "1");
  EXPECT_EQ(lua->DoString("return AnimationController.PlayerGirlRepPath").ToString(), "/dummy_g/animations");
  // Lists registered members that scripts cannot use. The prefixes limit the check to the types of
  // these plug-ins, and a failure prints the member's name.
  for (const std::string& member : reflect::Types().UnusableMembers())
    for (const std::string_view family : {"ClientTarget", "ClientActor", "ClientExpress", "ClientMaterial",
                                          "MaterialEffector", "Animation", "PlayerEquip", "MBPreload"})
      EXPECT_FALSE(member.starts_with(family)) << member;
}

TEST_F(CutsceneAnimation, ATargetHandlerLendsTheAnimationControllerItsTarget) {
  struct Lender : TargetHandler, IAnimationClientTargetHandler {
    Weak<IAnimationController> AnimationController() const override { return from; }
    Weak<IAnimationTarget> AnimationTarget() const override { return from; }
    // The lender owns the source, since the two methods above hand it out only as weak references.
    Ref<ClipSource> from;
  };
  const auto lender = std::make_shared<Lender>();
  lender->from = source;
  auto& targets = *controller->GetSceneObject()->AddComponent<ClientTargetController>();
  CinemaBehaviourManager::Inst();
  targets.Init(MakeRef<CinemaUnit>());
  targets.SetHandler(lender);
  // The animation controller on the same object was given neither source nor target directly; both
  // reached it through the handler.
  EXPECT_EQ(handler->animation, source->target->GetComponent<ClipPlayer>());
  EXPECT_EQ(handler->gender, 2);
}

TEST(CutsceneMaterialEffects, EachChangeIsAnnouncedOnce) {
  const auto effects = SceneObject::CreateDormant("Effects")->AddComponent<MaterialEffectorController>();
  ASSERT_TRUE(effects);
  std::string heard;
  effects->onEffectorChange.Add([&](const std::string& name, const std::string& priority, bool stop) {
    heard += fmt::format("effect {} {} {}; ", name, priority, stop);
  });
  effects->onTargetChange.Add([&](ClientTargetType type, const std::string& param) {
    heard += fmt::format("target {} {}; ", static_cast<int>(type), param);
  });
  effects->SetClientEffector({"dissolve", "high", false});
  effects->SetClientEffector({"dissolve", "high", false});
  effects->SetTarget({ClientTargetType::CinemaActor, "Hero", 1});
  // Only the number differs, which the event does not carry, so the same text is announced a
  // second time.
  effects->SetTarget({ClientTargetType::CinemaActor, "Hero", 2});
  EXPECT_EQ(heard, "effect dissolve high false; target 4 Hero; target 4 Hero; ");

  ValueTypeParamData<ClientMaterialEffector> key;
  key.value.stop = true;
  EXPECT_EQ(ReadBack<ValueTypeParamData<ClientMaterialEffector>>(BytesOf(key))->value, key.value);

  // Equal effects hash alike, and each field takes part.
  const ClientMaterialEffector effect{"dissolve", "high", false};
  EXPECT_EQ(effect.GetHashCode(), ClientMaterialEffector(effect).GetHashCode());
  // Each of the three differs from `effect` in exactly one field, so a field left out of the hash
  // would show.
  for (const ClientMaterialEffector& other :
       {ClientMaterialEffector{"fade", "high", false}, ClientMaterialEffector{"dissolve", "low", false},
        ClientMaterialEffector{"dissolve", "high", true}})
    EXPECT_NE(effect.GetHashCode(), other.GetHashCode());
}

TEST_F(CutsceneAnimation, EquipmentChangesOnlyForOtherIdsAndPreloadsHoldTheCutsceneUntilTheyArrive) {
  PlayerEquipInfo equip;
  EXPECT_TRUE(equip.ChangeItems(std::vector<int32_t>{1, 2, 3}));
  // The ids are compared without regard to order, and an absent list changes nothing.
  EXPECT_FALSE(equip.ChangeItems(std::vector<int32_t>{3, 1, 2}));
  EXPECT_FALSE(equip.ChangeItems(std::nullopt));
  EXPECT_TRUE(equip.ChangeItems(std::vector<int32_t>{1, 2}));
  EXPECT_EQ(equip.Items(), (std::vector<int32_t>{1, 2}));

  // Two resources, one of which fails, release the loader at the second answer.
  client->defers = true;
  // Created dormant so that the paths can be set first: loading starts with Wake.
  const Handle<SceneObject> holder = SceneObject::CreateDormant("Preload");
  const auto preload = holder->AddComponent<MBPreloadResources>();
  preload->preloadResPathList = {"chars/anims/run_m.anim", "", "nowhere"};
  holder->Wake();
  // The empty path has been taken out of the list, so two answers are awaited and not three.
  EXPECT_EQ(preload->preloadResPathList.size(), 2u);
  const Handle<CinemaAssetLoader> waits = holder->GetComponent<CinemaAssetLoader>();
  EXPECT_FALSE(waits->isDone());
  client->Deliver();
  // The failed load counts as an answer too; otherwise one bad path would hold the cutscene for
  // good.
  EXPECT_TRUE(waits->isDone());
  EXPECT_FALSE(preload->Enabled());
  // The failed resource keeps its entry, so the results match the paths in number.
  EXPECT_EQ(preload->LoadedResList().size(), 2u);

  // Answers inside the call count against the list without its empty paths.
  client->defers = false;
  const Handle<SceneObject> quick = SceneObject::CreateDormant("Quick");
  quick->AddComponent<MBPreloadResources>()->preloadResPathList = {"", "chars/anims/run_m.anim"};
  quick->Wake();
  EXPECT_TRUE(quick->GetComponent<CinemaAssetLoader>()->isDone());

  // Only an empty path: nothing loads, and five seconds release the cutscene.
  const Handle<SceneObject> empty = SceneObject::CreateDormant("Empty");
  empty->AddComponent<MBPreloadResources>()->preloadResPathList = {""};
  empty->Wake();
  EXPECT_FALSE(empty->GetComponent<CinemaAssetLoader>()->isDone());
  StepSeconds(4);
  EXPECT_FALSE(empty->GetComponent<CinemaAssetLoader>()->isDone());
  // 4 + 1.5 = 5.5 seconds are past the limit of five.
  StepSeconds(1.5f);
  EXPECT_TRUE(empty->GetComponent<CinemaAssetLoader>()->isDone());
}

TEST_F(CutsceneActors, AnExpressionReachesTheGameTheFrameAfterItChanged) {
  const auto faces = Track(Id::PROPERTY_CLIENT_EXPRESS, "ClientExpressionController", "Express");
  auto& first = AddKey<ClientExpressParamData>(faces, 0);
  first.eye = "eyes";
  first.eyePathIndex = 3;
  first.mouth = "grin";
  AddKey<ClientExpressParamData>(faces, 2).mouth = "grin";
  Start();
  proxy->Deliver();
  auto& expression = *Body()->GetComponent<ClientExpressionController>();
  const int id = Actor().ActorID();
  proxy->heard.clear();
  expression.SetExpress({});
  Step();
  EXPECT_EQ(proxy->heard, "");
  ClientExpression bound;
  bound.bindHostPlayer = true;
  expression.SetExpress(bound);
  expression.FocusChangeExpress();
  // Two steps, but one message: the expression is sent once and not in every frame.
  Step(2);
  EXPECT_EQ(proxy->heard, fmt::format("face {}  ; ", id));
  bound.eyePathIndex = 4;
  expression.SetExpress(bound);
  // While bound to the host, a new number in the record asks for nothing, but setting the number
  // by itself does.
  EXPECT_FALSE(expression.IsActorBuilding());
  expression.SetEyePathIndex(5);
  EXPECT_TRUE(expression.IsActorBuilding());
  EXPECT_EQ(expression.GetModelExpressPath(), fmt::format("{} true", id));

  // Writing the cutscene collects what its keys use, numbers for the numbered ones.
  const auto written = unit->trackDataList()[0];
  const Bytes bytes = BytesOf(*written);
  const auto read = ReadBack<UsedNamesTrackData<Id::PROPERTY_CLIENT_EXPRESS, Id::PARAM_CLIENT_EXPRESS, true>>(bytes);
  // The eye with number 3 is listed as "3" and not as "eyes". "grin" appears in both keys but once
  // in the list, and the second key's empty eye adds nothing.
  EXPECT_EQ(read->names, (std::vector<std::string>{"3", "grin"}));

  // A key that ends after the mouth keeps the numbers of a new key.
  ClientExpressParamData shortKey;
  shortKey.eye = "blink";
  Bytes shortBytes = BytesOf(shortKey);
  // Cuts off the two numbers at the end, one byte each. The record starts with its own size, which
  // has to be corrected to match, or the reader would expect the missing bytes.
  shortBytes.resize(shortBytes.size() - 2);
  const int32_t size = static_cast<int32_t>(shortBytes.size());
  std::memcpy(shortBytes.data(), &size, sizeof(size));
  // Set after the bytes were made: the 1 expected below is the default of a new key and comes from
  // neither the bytes nor this object.
  shortKey.eyePathIndex = 9;
  const auto readKey = ReadBack<ClientExpressParamData>(shortBytes);
  EXPECT_EQ(readKey->eye, "blink");
  EXPECT_EQ(readKey->eyePathIndex, 1);
  EXPECT_EQ(readKey->mouthPathIndex, 1);
}

}  // namespace

}  // namespace quorvel::cinema::plugins
