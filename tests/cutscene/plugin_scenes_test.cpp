/*
 * Plays cutscenes whose tracks drive the camera, actor placement, time of day, bubbles, head
 * labels and click games, and tests some of those components alone. The fixture builds one actor
 * for each main component and picks the track path from the component's name. Loading and playing
 * are separate steps, so a test can install adapters and handlers on the loaded objects before the
 * first frame. The adapters are small recorders that note what a component asked of the game. Many
 * handlers write to locals of the test by reference, and those tests destroy the unit or clear the
 * handlers before the locals go.
 */
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/placement/attach_transition.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/camera/smooth_transition.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/scene/daytime.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/qte.h"
#include "cutscene/plugins/ui/ui_follow.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/text/label.h"
#include "stage/daytime/day_time_frame.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"

namespace quorvel::cinema::plugins {

namespace {

using namespace test;
using Id = plugins::DataType;

/// A cutscene of 25 frames a second with a camera actor "Cam" and an actor "Walk" whose node walks to its anchor.
class PluginScenes : public CutsceneTest {
 public:
  // Builds the camera, walker, speaker and sky templates and lists an actor for each. Track
  // depends on the names used here, since its paths repeat the actor, the template root and the
  // objects below it.
  PluginScenes() : CutsceneTest(4) {
    const auto lens = MakeRef<Template>("Lens");
    lens->Root()->AddComponent<Camera>()->fieldOfView = 35;
    lens->Root()->AddComponent<CinemaCamera>();
    lens->Root()->AddComponent<SmoothTransition>();
    lens->Root()->AddComponent<AnimCameraShakeController>();
    lens->Root()->AddComponent<CameraShakeShake>();
    lens->Root()->GetTransform()->SetLocalPosition({0, 2, 10});
    client->assets.Set("lens", lens);
    AddActor(*data, "Cam", "lens");

    const auto walker = MakeRef<Template>("Walker");
    walker->Root()->AddComponent<AttachActorTransition>();
    client->assets.Set("walker", walker);
    AddActor(*data, "Walk", "walker");

    SceneObject::Create("UICamera")->AddComponent<Camera>()->cullingMask = 32;
    // A speaker with its bubble: the mount point lies on the first-child chain of the character.
    const auto talk = MakeRef<Template>("Talk");
    const Handle<Transform> root = SceneObject::Create("root", talk->Root()->GetTransform())->GetTransform();
    const Handle<SceneObject> bubble = SceneObject::Create("Bubble", root);
    // The name has two parts, parted by a full-width colon: the speaker "robot" and the mount
    // point "head" somewhere below it.
    bubble->AddComponent<ChatBubbleController>()->FollowGoName = "robot\uFF1Ahead";
    const auto panel = widgets::AddRect(*widgets::AddCanvas(*bubble), widgets::Slot::Filling("obj_temp"));
    widgets::AddLabel(*widgets::AddPanel(*panel, {"image_bubble", {0, 0}, {100, 40}}), {"text_bubble"}, "");
    const Handle<Transform> body =
        SceneObject::Create("body", SceneObject::Create("robot", root)->GetTransform())->GetTransform();
    // At a depth of 16.5 from a camera at the origin the bubble is drawn at a scale of 0.75, which
    // the bubble test checks.
    SceneObject::Create("head", body)->GetTransform()->SetLocalPosition({0, 0, 16.5f});
    client->assets.Set("talk", talk);
    AddActor(*data, "Talk", "talk");

    const auto sky = MakeRef<Template>("Sky");
    sky->Root()->AddComponent<DaytimeController>();
    client->assets.Set("sky", sky);
    AddActor(*data, "Day", "sky");
  }

  // Chooses the target object by the component's name; a component that is not listed goes to the
  // camera. A new component on another actor needs a case here, or its track would look for it on
  // the lens.
  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    const std::string_view path = component == "AttachActorTransition"  ? "Walk/Walker"
                                  : component == "DaytimeController"    ? "Day/Sky"
                                  : component == "ChatBubbleController" ? "Talk/Talk/root/Bubble"
                                                                        : "Cam/Lens";
    return AddTrack(*data, typeId, path, component, member);
  }

  /// Loads; the game installs its handlers before play starts.
  void Load() {
    client->assets.Set("scene", CutsceneFile(*data));
    unit->Load("scene", nullptr);
  }
  void Start() {
    // Loads just when the test has not done so, so handlers installed on the objects of an earlier
    // Load stay in place.
    if (!unit->isDone()) Load();
    unit->Play(true);
  }

  /// The key that the loaded cutscene holds.
  template <class Record>
  Ref<Record> LoadedKey(std::string_view member, size_t index) const {
    // Finds the first track node with this member name and reads the key's record from the unit's
    // own nodes, not from the data the test filled. The result is used unchecked, so the member
    // and the index must exist.
    const auto node = std::ranges::find_if(
        unit->trackNodeList(), [&](const Ref<TrackNode>& track) { return track->data()->methodName() == member; });
    return (*node)->keyFrameNodeList().at(index)->beginData()->mParamData.template Cast<Record>();
  }

  template <class T>
  T& Lens() const {
    return *unit->GetActor("Cam")->Find("Lens")->GetComponent<T>();
  }
  AttachActorTransition& Walker() const {
    return *unit->GetActor("Walk")->Find("Walker")->GetComponent<AttachActorTransition>();
  }
};

// Stands for the game's side of the camera. It reports 50 as the original field of view whatever
// it is asked, which is the value the test expects at both ends of the cutscene.
struct GameCamera : ICinemaCameraHandler {
  float GetCameraOriFov(float) override { return 50; }
  Handle<Camera> TargetCamera() const override { return camera; }
  Handle<Camera> camera = SceneObject::Create("Game camera")->AddComponent<Camera>();
};

// Notes the calls of the shake component in order, as words in one string, and keeps each offset
// it is given.
struct ShakeAdapter : ICinemaCameraShakeShakeAdapter {
  void OnUpdate() override { ++updates; }
  void OnLateUpdate(float x, float y, float z) override { offsets.emplace_back(x, y, z); }
  void Destroy() override { heard += "destroy "; }
  void OnShakeShakeStart() override { heard += "start "; }
  void OnShakeShakeEnd() override { heard += "end "; }

  int updates = 0;
  std::vector<Vec3> offsets;
  std::string heard;
};

// Follows one camera through the whole cutscene. The game camera eases in over frames 0 to 10,
// follows the lens, and eases out over frames 30 to 40 to a pose the game supplies, while the
// field of view and two kinds of shake run on their own tracks.
TEST_F(PluginScenes, TheCameraEasesInFollowsItsFieldOfViewShakesAndEasesOut) {
  using Info = SmoothTransitionInfoParamData;
  const auto smooth = Track(Id::PROPERTY_SMOOTH_TRANSITION_INFO, "SmoothTransition", "SmoothInfo");
  auto& in = AddKey<Info>(smooth, 0);
  in.isFirst = true;
  in.finishFrame = 10;
  AddKey<Info>(smooth, 20);
  auto& out = AddKey<Info>(smooth, 30);
  out.isLast = true;
  out.finishFrame = 40;
  AddKey<Info>(smooth, 45);

  using Fov = ValueTypeParamData<CinemaPluginFloatParam>;
  const auto fov = Track(Id::PROPERTY_CINEMA_CAMERA_FOV_SMOOTH_INFO, "CinemaCamera", "FovSmooth");
  // The stored 30 at the first and last field of view keys is replaced while playing by the game
  // camera's 50; the key in the middle keeps its 60.
  AddKey<Fov>(fov, 0, true).value.value = 30;
  AddKey<Fov>(fov, 15, true).value.value = 60;
  AddKey<Fov>(fov, 40).value.value = 30;

  const auto shakes = Track(Id::PROPERTY_CAMERA_SHAKE_SHAKE, "CameraShakeShake", "CameraShakeShake");
  AddKey<CameraShakeShakeParamData>(shakes, 20, true).param.amplitude = 0.1f;
  AddKey<CameraShakeShakeParamData>(shakes, 30).param.amplitude = 0.3f;
  using Timed = CameraShakeSetParamData;
  const auto timed = Track(Id::PROPERTY_CAMERA_SHAKE, "AnimCameraShakeController", "SetCameraShake");
  AddKey<Timed>(timed, 20).param.timeduration = 0.5f;
  // A switched-off key must not be announced, so the list of durations holds the 0.5 of frame 20
  // alone.
  AddKey<Timed>(timed, 22).param.enable = false;
  Load();

  const auto game = std::make_shared<GameCamera>();
  const Handle<Transform> gameCamera = game->camera->GetTransform();
  gameCamera->SetPosition({0, 0, -20});
  // Kept as a value before playback starts; the distances below are all measured against this
  // resting pose of the lens.
  const Vec3 lens = Lens<SmoothTransition>().GetTransform()->Position();
  Lens<CinemaCamera>().SetHandler(game);
  SmoothTransition& transition = Lens<SmoothTransition>();
  transition.SetTraget(gameCamera, true);
  const auto adapter = std::make_shared<ShakeAdapter>();
  Lens<CameraShakeShake>().SetAdapter(adapter);
  std::vector<float> timedDurations;
  Lens<AnimCameraShakeController>().OnSetCameraShake.Add(
      [&](ShakeEaseType, float duration, float, float, float, float) { timedDurations.push_back(duration); });
  int changes = 0;
  transition.OnTargetTypeChange.Add([&](SmoothTransition&, ClientTargetType, ClientTargetType) { ++changes; });
  transition.SetTargetType(ClientTargetType::Camera);
  // Setting the same type again is no change, so the counter stays at 1.
  transition.SetTargetType(ClientTargetType::Camera);
  EXPECT_EQ(changes, 1);
  // Last out returns to a pose that the game gives.
  transition.OnGetFixedOriPosAndRota.Add([](Vec3& position, Quat&, bool& use) {
    position = {0, 0, -30};
    use = true;
  });
  const float before = Length(lens - gameCamera->Position());
  Start();

  Run(5);
  EXPECT_EQ(transition.SmoothState(), SmoothTransition::State::FirstIn);
  EXPECT_TRUE(transition.IsFirst());
  // Frame 5 is half of the way in. The curve is not assumed to be linear, so the test accepts a
  // range from 0.3 to 0.7 of the starting distance.
  const float halfway = Length(lens - gameCamera->Position());
  EXPECT_LT(halfway, 0.7f * before);
  EXPECT_GT(halfway, 0.3f * before);
  // Eased in from the game camera's own field of view towards the second key.
  EXPECT_GT(game->camera->fieldOfView, 50);
  EXPECT_LT(game->camera->fieldOfView, 60);

  EXPECT_EQ(LoadedKey<Fov>("FovSmooth", 0)->value.value, 50);
  // The last key still has its stored value at this point; it is replaced later, by frame 15.
  EXPECT_EQ(LoadedKey<Fov>("FovSmooth", 2)->value.value, 30);

  // Subtracting the current frame makes the target frame explicit, as one step advances the unit
  // by one frame here.
  Run(15 - unit->frame());
  EXPECT_EQ(unit->frame(), 15);
  EXPECT_EQ(transition.SmoothState(), SmoothTransition::State::Always);
  EXPECT_LT(Length(lens - gameCamera->Position()), 0.1f * before);
  // The game camera takes the smoothed value at the next fixed step.
  EXPECT_EQ(Lens<CinemaCamera>().FovSmooth(), 60);
  EXPECT_NEAR(game->camera->fieldOfView, 60, 1);
  EXPECT_EQ(LoadedKey<Fov>("FovSmooth", 2)->value.value, 50);

  Run(21 - unit->frame());
  EXPECT_TRUE(Lens<CameraShakeShake>().IsShaking());
  EXPECT_EQ(adapter->heard, "start ");
  EXPECT_EQ(timedDurations, std::vector<float>{0.5f});
  Run(31 - unit->frame());
  EXPECT_FALSE(Lens<CameraShakeShake>().IsShaking());
  // Tests just the beginning of the record, since further calls may follow the end of the shake.
  EXPECT_TRUE(adapter->heard.starts_with("start end ")) << adapter->heard;
  ASSERT_GE(adapter->offsets.size(), 5u);
  EXPECT_GT(adapter->updates, 0);
  // The amplitude grows from the first key's towards the second's, so the up offset swings wider.
  const auto widest = [](auto begin, auto end) {
    return std::max_element(begin, end, [](Vec3 a, Vec3 b) { return std::abs(a.y) < std::abs(b.y); })->y;
  };
  // The check above guarantees at least five offsets, so neither half is empty when its largest
  // element is taken.
  const size_t half = adapter->offsets.size() / 2;
  EXPECT_GT(std::abs(widest(adapter->offsets.begin() + half, adapter->offsets.end())),
            std::abs(widest(adapter->offsets.begin(), adapter->offsets.begin() + half)));

  Run(35 - unit->frame());
  EXPECT_EQ(transition.SmoothState(), SmoothTransition::State::LastOut);
  EXPECT_TRUE(transition.IsLast());
  EXPECT_EQ(transition.LastFinishFrameIndex(), 40);
  const Vec3 back{0, 0, -30};
  // At frame 35 half of the way out is done; the goal is the pose from the callback and not where
  // the game camera stood before.
  EXPECT_LT(Length(back - gameCamera->Position()), 0.7f * Length(back - lens));
  Run(42 - unit->frame());
  EXPECT_EQ(transition.SmoothState(), SmoothTransition::State::Idle);
  EXPECT_LT(Length(back - gameCamera->Position()), 0.1f * Length(back - lens));
  EXPECT_EQ(game->camera->fieldOfView, 50);
  // A plain key after the end keeps the game camera where it is.
  const Vec3 rest = gameCamera->Position();
  // Passes the plain key at frame 45. The state goes back to Always, but the camera must not be
  // pulled to the lens again.
  Run(5);
  EXPECT_EQ(transition.SmoothState(), SmoothTransition::State::Always);
  EXPECT_EQ(gameCamera->Position(), rest);
  unit->Destroy();
}

// Feeds keys straight to the component, without a cutscene, to check the phase each one leads to.
// The two flags mark a first and a last key, and the first flag decides when both are set.
TEST_F(PluginScenes, SmoothPhasesFollowTheirKeys) {
  const Handle<SmoothTransition> transition = SceneObject::Create("Smooth")->AddComponent<SmoothTransition>();
  using State = SmoothTransition::State;
  const Curve line = Curve::Line(0, 0, 1, 1);
  transition->ApplySmoothInfo(true, true, 0, 10, {}, line);
  EXPECT_EQ(transition->SmoothState(), State::FirstIn);
  EXPECT_EQ(transition->FirstFinishFrameIndex(), 10);
  // An index of -1 means that no last key is in effect, both before one has come and after the
  // phase is over.
  EXPECT_EQ(transition->LastFinishFrameIndex(), -1);
  transition->ApplySmoothInfo(false, false, 12, 0, {}, line);
  EXPECT_EQ(transition->SmoothState(), State::Always);
  EXPECT_FALSE(transition->IsFirst());

  const Handle<Transform> target = SceneObject::Create("Target")->GetTransform();
  transition->SetTraget(target, false);
  target->SetPosition({1, 0, 0});
  transition->ApplySmoothInfo(false, true, 20, 30, {0, 10, 0}, line);
  EXPECT_EQ(transition->SmoothState(), State::LastOut);
  // A second last key changes only the curve and the offset.
  target->SetPosition({5, 0, 0});
  transition->ApplySmoothInfo(false, true, 25, 35, {0, 20, 0}, Curve::Flat(1));
  // The finish frame stays at 30 although the second last key asks for 35, so an ease-out under
  // way keeps its timing.
  EXPECT_EQ(transition->LastFinishFrameIndex(), 30);
  EXPECT_EQ(transition->SmoothInfo()->rotaAngleOffset, Vec3(0, 20, 0));
  transition->ApplySmoothInfo(false, false, 40, 0, {}, line);
  // A plain key after a last one ends the transition as Overed, whereas after a first key it led
  // to Always.
  EXPECT_EQ(transition->SmoothState(), State::Overed);
  EXPECT_EQ(transition->LastFinishFrameIndex(), -1);
}

// Checks how the settings of a shake event become amplitudes and frequencies for each axis, and
// which calls reach the adapter.
TEST_F(PluginScenes, TheShakeTurnsItsKeysIntoOffsetsOnTheAdapter) {
  const Handle<CameraShakeShake> shake = SceneObject::Create("Shake")->AddComponent<CameraShakeShake>();
  const auto adapter = std::make_shared<ShakeAdapter>();
  shake->SetAdapter(adapter);
  CameraShakeShake::Event event;
  shake->SetSetShakeShakeEvent(event);
  // The z axis is off by default, so its amplitude and frequency are 0 until the event switches it
  // on.
  EXPECT_TRUE(Approximately(shake->Amplitudes(), Vec3(0.1f, 0.2f, 0)));
  EXPECT_TRUE(Approximately(shake->Frequencies(), Vec3(20, 32, 0)));
  event.zSwith = true;
  shake->SetSetShakeShakeEvent(event);
  EXPECT_TRUE(Approximately(shake->Amplitudes(), Vec3(0.1f, 0.2f, 0.1f)));
  CameraShakeShake::Event off;
  off.enable = false;
  off.amplitude = 5;
  shake->SetSetShakeShakeEvent(off);
  // A switched-off event is stored and can be read back, but its amplitude of 5 does not replace
  // the values in use.
  EXPECT_EQ(shake->SetShakeShakeEvent()->amplitude, 5);
  EXPECT_TRUE(Approximately(shake->Amplitudes(), Vec3(0.1f, 0.2f, 0.1f)));

  shake->OnShakeShakeEnd();
  shake->OnShakeShakeStart();
  shake->OnShakeShakeStart();
  Step();
  // The end is passed on even though no shake was running, while a second start during a shake is
  // swallowed.
  EXPECT_EQ(adapter->heard, "end start ");
  ASSERT_FALSE(adapter->offsets.empty());
  // On the first step y and z stand at their full amplitudes of 0.2 and 0.1, and x is still at 0.
  EXPECT_TRUE(Approximately(adapter->offsets.back(), Vec3(0, 0.2f, 0.1f)));
  shake->SetAdapter(std::make_shared<ShakeAdapter>());
  // Replacing the adapter tells the old one that it is done with; the new one is a separate object
  // and adds nothing to this record.
  EXPECT_EQ(adapter->heard, "end start destroy ");
}

// Exercises the preview that shakes the camera it sits on, then the amplitude and timer helpers by
// themselves.
TEST_F(PluginScenes, TheTimedShakePreviewShakesItsOwnCamera) {
  int flies = 0;
  // The factory is a static hook and captures a local by reference, so it has to be reset before
  // this test returns. It is called once, when the preview starts.
  ShakeCameraControllerForEitorOnly::MakeFreeFlyCamera = [&](SceneObject& object) {
    ++flies;
    return Handle<Component>(object.GetTransform());
  };
  const Handle<SceneObject> eye = SceneObject::Create("Preview");
  eye->AddComponent<Camera>();
  const Handle<ShakeCameraControllerForEitorOnly> preview = eye->AddComponent<ShakeCameraControllerForEitorOnly>();
  Step();
  EXPECT_EQ(flies, 1);
  EXPECT_TRUE(preview->ShakeTimer().IsExceed());
  // An endless shake stays at its first unit value, 0: only the up offset, once a frame and taken back between.
  preview->Shake(ShakeEaseType::Constant, -1, 1, 2, 6, 15);
  Step(3);
  // Three steps give the same offset as one. The preview takes the previous offset back before it
  // applies the next, or the position would have drifted.
  EXPECT_TRUE(Approximately(eye->GetTransform()->Position(), Vec3(0, 2, 0)))
      << ToString(eye->GetTransform()->Position());
  EXPECT_TRUE(preview->ShakeTimer().IsInfinite());
  preview->Shake(ShakeEaseType::FadeIn, 0, 1, 2, 6, 15);
  Step();
  // A duration of 0 is over at once, and the camera is back at its resting place with no offset
  // left on it.
  EXPECT_TRUE(Approximately(eye->GetTransform()->Position(), Vec3(0)));
  ShakeCameraControllerForEitorOnly::MakeFreeFlyCamera = nullptr;

  // Fading in scales by the unit time, 2 * 0.25 = 0.5. Fading out at a unit time of 1.5 would be
  // negative and is held at 0.
  EXPECT_FLOAT_EQ(ShakeCameraControllerForEitorOnly::_CaculateAmplitude(2, 0.25f, ShakeEaseType::FadeIn), 0.5f);
  EXPECT_FLOAT_EQ(ShakeCameraControllerForEitorOnly::_CaculateAmplitude(2, 1.5f, ShakeEaseType::FadeOut), 0);
  Timer endless(-1);
  EXPECT_FALSE(endless.Increase(100));
  // A negative duration never runs out, and its unit time stays 0 however much time is added.
  EXPECT_EQ(endless.Unit(), 0);
  Timer instant(0);
  // A duration of 0 counts as finished from the start, so its unit time is 1 and not a division by
  // zero.
  EXPECT_EQ(instant.Unit(), 1);
  EXPECT_TRUE(instant.IsExceed());
}

// Stores a shake key and reads it back, then changes the stored number of curve keys to see how a
// damaged block is handled.
TEST_F(PluginScenes, AShakeKeyStoresItsCurveAndRefusesACountBeyondItsBlock) {
  CameraShakeShakeParamData key;
  key.param.mCurve_amplitude.keys.clear();
  const auto read = [](Bytes bytes) {
    ByteReader reader(bytes);
    CameraShakeShakeParamData copy;
    copy.Read(reader);
    return copy.param.mCurve_amplitude;
  };
  Bytes bytes = BytesOf(key);
  // A curve without keys is read back as the straight line from (0, 0) to (1, 1), so a shake has a
  // usable curve in any case.
  EXPECT_EQ(read(bytes), Curve::Line(0, 0, 1, 1));

  key.param.mCurve_amplitude = Curve::Eased(0, 1, 2, 3);
  bytes = BytesOf(key);
  EXPECT_EQ(read(bytes).keys.size(), 2u);
  EXPECT_EQ(read(bytes).keys[1].value, 3);
  // The curve is the last thing in the block: a four-byte count followed by two keys of fixed
  // size. Stepping back over both keys and the count gives the offset to overwrite.
  const size_t count = bytes.size() - 2 * CameraShakeShakeParamData::kStoredKeySize - sizeof(int32_t);
  const auto withCount = [&](int32_t n) {
    Bytes patched = bytes;
    std::memcpy(patched.data() + count, &n, sizeof n);
    return patched;
  };
  // One key more than the block holds must fail, and so must a huge count. A negative count is
  // taken as no keys and yields the default line.
  EXPECT_THROW(read(withCount(3)), FormatFailure);
  EXPECT_THROW(read(withCount(1 << 30)), FormatFailure);
  EXPECT_EQ(read(withCount(-4)), Curve::Line(0, 0, 1, 1));
}

// Equal events must have equal hashes, but the reverse need not hold. The duration takes part in
// equality and not in the hash; the curve takes part in neither, so two events that differ only in
// the curve count as the same.
TEST(CameraShakeEvents, EqualEventsHashAlikeAndTheFieldsLeftOutChangeNeither) {
  AnimCameraShakeController::Event timed;
  AnimCameraShakeController::Event longer = timed;
  longer.timeduration = 3;
  EXPECT_NE(longer, timed);
  EXPECT_EQ(longer.GetHashCode(), timed.GetHashCode());
  AnimCameraShakeController::Event wider = timed;
  wider.yAmplitude = 2;
  EXPECT_NE(wider.GetHashCode(), timed.GetHashCode());

  CameraShakeShake::Event shake;
  CameraShakeShake::Event curved = shake;
  curved.mCurve_amplitude = Curve::Eased(0, 1, 2, 3);
  EXPECT_EQ(curved, shake);
  EXPECT_EQ(curved.GetHashCode(), shake.GetHashCode());
  CameraShakeShake::Event deeper = shake;
  deeper.zSwith = true;
  EXPECT_NE(deeper.GetHashCode(), shake.GetHashCode());
}

// Plays the game's side of a walk: it gives the speed and the start, and records the distance, the
// goal and each pose it receives. The pose is passed by reference and left unchanged here, so the
// component's own path is what gets applied.
struct Walk : IAttachActorActions {
  float Speed() override { return speed; }
  Vec3 StartPos() override { return start; }
  Quat StartRota() override { return kNoRotation; }
  Vec3 Pos() override { return start; }
  void OnTimeouted() override { ++timeouts; }
  void OnPrepare() override { ++prepared; }
  void OnStart(float dist, Vec3&, Vec3& finalPos, Quat&) override {
    started = dist;
    goal = finalPos;
  }
  void DoTransition(bool transiting, Vec3& pos, Quat&) override {
    poses.push_back(pos);
    last = transiting;
  }

  float speed = 2;
  Vec3 start{0, 0, 0};
  int timeouts = 0;
  int prepared = 0;
  float started = -1;
  Vec3 goal{-1};
  std::vector<Vec3> poses;
  // Holds the flag from the latest pose. It starts as true, so a false seen later proves that a
  // closing call arrived.
  bool last = true;
};

// Playback waits at the lock while the actor covers the 4 units to its anchor, and goes on once
// the actor has arrived.
TEST_F(PluginScenes, ALockFrameHoldsPlaybackWhileTheActorWalksToItsAnchor) {
  AddKey<BoolParamData>(Track(Id::PROPERTY_ATAC_TRANSITION_ANCHOR_MODE, "AttachActorTransition", "IsRelative"), 0)
      .mVal = false;
  AnchoredObject& anchor =
      AddKey<ValueTypeParamData<AnchoredObject>>(
          Track(Id::PROPERTY_ATAC_TRANSITION_ANCHOR_TARGET, "AttachActorTransition", "AnchorTarget"), 0)
          .value;
  anchor.pos = {4, 0, 0};
  anchor.angle = 90;
  AddKey<ValueTypeParamData<ClientTargetInfo>>(
      Track(Id::PROPERTY_ATAC_TRANSITION_TARGET_TYPE, "AttachActorTransition", "TargetInfo"), 0)
      .value = {ClientTargetType::HostPlayer, "", 0};
  // Both the key's frame and its value are 5, so playback is held at the frame on which the key
  // fires.
  AddKey<IntParamData>(Track(Id::PROPERTY_ATAC_TRANSITION_LOCKON, "AttachActorTransition", "LockFrame"), 5).mVal = 5;
  Start();
  const auto walk = std::make_shared<Walk>();
  // Set right after Start and before any step, so the handler is in place when the lock at frame 5
  // begins the walk.
  Walker().SetHandler(walk);

  // Frame 5 is reached early on and the steps left are spent walking. They are far fewer than the
  // 50 steps of 0.04 seconds that two seconds take, so the actor is still on its way.
  Run(20);
  EXPECT_EQ(unit->frame(), 5);
  EXPECT_TRUE(Walker().Transiting());
  EXPECT_EQ(Walker().TargetInfo().type, ClientTargetType::HostPlayer);
  EXPECT_EQ(walk->prepared, 1);
  EXPECT_EQ(walk->started, 4);
  EXPECT_EQ(walk->goal, Vec3(4, 0, 0));
  ASSERT_GE(walk->poses.size(), 2u);
  EXPECT_GT(walk->poses.back().x, walk->poses.front().x);
  EXPECT_TRUE(Approximately(Walker().GetTransform()->Position(), walk->poses.back()));

  // Four units at two a second: two seconds in all.
  ASSERT_TRUE(StepUntil([&] {
    unit->Update(0);
    return !Walker().Transiting();
  }));
  // The final call carries the flag false and the exact goal, so a handler can tell arrival from a
  // pose on the way.
  EXPECT_FALSE(walk->last);
  EXPECT_EQ(walk->poses.back(), Vec3(4, 0, 0));
  EXPECT_TRUE(Approximately(Walker().GetTransform()->Rotation(), AngleAxis(90, kUp)));
  EXPECT_EQ(walk->timeouts, 0);
  Run(3);
  EXPECT_GT(unit->frame(), 5);
  unit->Destroy();
}

// A lock may not hold a cutscene for ever. Two locks, at frames 2 and 60, are released by the time
// limit, the first with no handler installed and the second with a handler whose walk cannot
// arrive.
TEST_F(PluginScenes, ATransitionTimesOutWithOrWithoutAHandlerAndWithoutAPoseStaysPut) {
  const auto locks = Track(Id::PROPERTY_ATAC_TRANSITION_LOCKON, "AttachActorTransition", "LockFrame");
  AddKey<IntParamData>(locks, 2).mVal = 2;
  AnchoredObject& anchor =
      AddKey<ValueTypeParamData<AnchoredObject>>(
          Track(Id::PROPERTY_ATAC_TRANSITION_ANCHOR_TARGET, "AttachActorTransition", "AnchorTarget"), 0)
          .value;
  anchor.pos = {4, 0, 0};
  AddKey<BoolParamData>(Track(Id::PROPERTY_ATAC_TRANSITION_ANCHOR_MODE, "AttachActorTransition", "IsRelative"), 0)
      .mVal = false;
  AddKey<IntParamData>(locks, 60).mVal = 60;
  Start();

  // No handler: nothing moves, yet the cutscene goes on after ten seconds.
  Run(200);
  EXPECT_EQ(unit->frame(), 2);
  Run(60);
  EXPECT_GT(unit->frame(), 2);
  EXPECT_FALSE(Walker().Transiting());

  // A speed of 0 never arrives: the time-out releases the lock once.
  const auto walk = std::make_shared<Walk>();
  // With a distance of 4 and no speed the walk makes no progress, so just the time limit can end
  // it.
  walk->speed = 0;
  Walker().SetHandler(walk);
  ASSERT_TRUE(StepUntil([&] {
    unit->Update(0);
    return unit->frame() >= 60;
  }));
  // Again 10.4 seconds, enough for the second lock to run out. The handler is told of the time-out
  // once, although steps go on after the release.
  Run(260);
  EXPECT_EQ(walk->timeouts, 1);
  EXPECT_FALSE(Walker().Transiting());
  EXPECT_GT(unit->frame(), 60);
  unit->Destroy();
}

// For a direct anchor of mode 1 no final pose is computed. The start is then used as the goal, one
// closing pose is sent, and the lock is released without a wait.
TEST_F(PluginScenes, WithoutAComputedPoseTheObjectStaysWhereItStands) {
  AnchoredObject& anchor =
      AddKey<ValueTypeParamData<AnchoredObject>>(
          Track(Id::PROPERTY_ATAC_TRANSITION_ANCHOR_TARGET, "AttachActorTransition", "AnchorTarget"), 0)
          .value;
  anchor.direct = true;
  anchor.mode = 1;
  AddKey<IntParamData>(Track(Id::PROPERTY_ATAC_TRANSITION_LOCKON, "AttachActorTransition", "LockFrame"), 2).mVal = 2;
  Start();
  const auto walk = std::make_shared<Walk>();
  walk->start = {1, 0, 1};
  Walker().SetHandler(walk);
  Run(5);
  EXPECT_EQ(walk->goal, Vec3(1, 0, 1));
  ASSERT_EQ(walk->poses.size(), 1u);
  EXPECT_EQ(walk->poses[0], Vec3(1, 0, 1));
  EXPECT_FALSE(walk->last);
  EXPECT_GT(unit->frame(), 2);
  unit->Destroy();
}

// Table of cases for the function that works out where an actor ends and which way it looks. It
// needs no scene, since root, start and anchor are passed in.
TEST_F(PluginScenes, FinalPosesFaceTheirAnchor) {
  struct Case {
    std::string_view name;
    bool relative;
    Vec3 root, start;
    AnchoredObject anchor;
    Vec3 pos, facing;
    // A negative value means that the case does not check the distance.
    float dist = -1;
  };
  // Fills an anchor in the order mode, direct, distance, angle, position, to keep each row of the
  // table short.
  const auto anchored = [](uint8_t mode, bool direct, float dist, float angle, Vec3 pos) {
    AnchoredObject anchor;
    anchor.mode = mode;
    anchor.direct = direct;
    anchor.dist = dist;
    anchor.angle = angle;
    anchor.pos = pos;
    return anchor;
  };
  // With a distance of 2 the first row ends 2 in front of the root, facing back at it. In the
  // direct row the point (3, 0, 4) is 5 away on the ground; stopping 1 short leaves a walk of 4 to
  // (2.4, 5, 3.2), at the start's own height. In the row that is too near, the point is 1 away but
  // 3 are asked for, so the actor backs off by 2 and still faces the point.
  const Case cases[] = {
      {"in front of the root", true, {0, 0, 0}, {5, 0, 5}, anchored(0, false, 2, 0, {}), {0, 0, 2}, {0, 0, -1}},
      {"turned by the angle", true, {0, 0, 0}, {5, 0, 5}, anchored(0, false, 2, 90, {}), {0, 0, 2}, {-1, 0, 0}},
      {"at an offset", true, {10, 0, 0}, {}, anchored(1, false, 0, 0, {1, 0, 0}), {11, 0, 0}, {-1, 0, 0}},
      {"straight to a point",
       false,
       {},
       {0, 5, 0},
       anchored(0, true, 1, 0, {3, 0, 4}),
       {2.4f, 5, 3.2f},
       {0.6f, 0, 0.8f},
       4},
      {"away from a point too near",
       false,
       {},
       {0, 0, 1},
       anchored(0, true, 3, 0, {0, 0, 2}),
       {0, 0, -1},
       {0, 0, 1},
       2},
      {"at the anchor", false, {}, {7, 7, 7}, anchored(0, false, 0, 90, {1, 2, 3}), {1, 2, 3}, {1, 0, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    float dist = 0;
    Vec3 dir{0, 0, 1}, pos{0};
    Quat rota = kNoRotation;
    ASSERT_TRUE(AttachActorTransition::TryGetFinalInfo(test.relative, test.root, kForward, test.start, test.anchor,
                                                       dist, dir, pos, rota));
    EXPECT_TRUE(Approximately(pos, test.pos)) << ToString(pos);
    EXPECT_TRUE(Approximately(rota * kForward, test.facing)) << ToString(rota * kForward);
    if (test.dist >= 0) {
      EXPECT_NEAR(dist, test.dist, 1e-5f);
    }
  }
}

// Keys write into the frame record that the game handed over, and the controller announces its
// switches through events. Scripts then reach the same record by property name.
TEST_F(PluginScenes, DayTimeKeysEditTheFrameThatTheGameGaveAndAnnounceTheSwitches) {
  // The daytime tracks have consecutive IDs counted from one base, so a test names a track by its
  // offset and the member it drives. The two must belong together.
  const auto daytime = [&](int offset, std::string_view member) {
    return Track(Id::PROPERTY_DAYTIME + offset, "DaytimeController", member);
  };
  const auto master = daytime(0, "DaytimeEnable");
  AddKey<BoolParamData>(master, 1).mVal = true;
  AddKey<BoolParamData>(master, 2).mVal = false;
  AddKey<BoolParamData>(master, 3).mVal = true;
  AddKey<ColorParamData>(daytime(24, "FogColor"), 1).mVal = kRed;
  AddKey<EnumParamData>(daytime(23, "FogMode"), 1).mVal = 3;
  AddKey<Vector2ParamData>(daytime(102, "SkyBlend"), 1).mVal = {0.25f, 0.75f};
  AddKey<FloatParamData>(daytime(155, "BloomIntensity"), 1).mVal = 0.5f;
  const auto weather = Track(Id::PARAM_DT_WEATHER_ENABLE, "DaytimeController", "WeatherEnable");
  AddKey<BoolParamData>(weather, 1).mVal = false;
  AddKey<BoolParamData>(weather, 2).mVal = false;
  // Loaded without playing, because the texture, the handlers and the game's frame must be in
  // place before the first key is applied.
  Load();
  DaytimeController& controller = *unit->GetActor("Day")->Find("Sky")->GetComponent<DaytimeController>();
  const Ref<Texture> background = MakeRef<ImageTexture>();
  // Put on the controller's first frame. It has to be carried over through both SetFrame calls
  // below and arrive in the game's frame.
  controller.Frame()->bgTexture = background;
  std::string heard;
  controller.OnDaytimeEnable.Add([&](DaytimeController&) { heard += "on "; });
  controller.OnDaytimeDisable.Add([&](DaytimeController&) { heard += "off "; });
  controller.OnWeatherEnable.Add([&](DaytimeController&, bool on) { heard += on ? "weather " : "no weather "; });
  // The game hands over its copy of the day clock's frame, twice.
  controller.SetFrame(MakeRef<DayTimeFrame>());
  const auto game = MakeRef<DayTimeFrame>();
  controller.SetFrame(game);
  Start();
  Run(5);

  // The main switch is announced on a change: true at frame 1 changes nothing, then it goes off
  // and on again. The weather switch is announced for each key, even when the value repeats.
  EXPECT_EQ(heard, "no weather off no weather on ");
  EXPECT_EQ(controller.Frame(), game);
  EXPECT_EQ(game->bgTexture, background);
  EXPECT_EQ(game->fog->fogColor, kRed);
  EXPECT_EQ(game->fog->fogMode, 3);
  EXPECT_EQ(game->skyBlend->v2, Vec2(0.25f, 0.75f));
  EXPECT_EQ(game->bloom->intensity, 0.5f);

  // Scripts reach each value as a property of the controller, in the frame's own record.
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("sky", Handle<DaytimeController>(&controller));
  // The script writes through the controller, and the game's record shows the new values at once,
  // with no frame played in between.
  lua->DoString("sky.FogColor = Color(0, 1, 0, 1); sky.FogMode = 2; sky.SkyBlendEnable = true");
  EXPECT_EQ(game->fog->fogColor, Color(0, 1, 0, 1));
  EXPECT_EQ(game->fog->fogMode, 2);
  EXPECT_TRUE(game->skyBlend->enable);
  EXPECT_EQ(lua->DoString("return sky.BloomIntensity").ToString(), "0.5");
  unit->Destroy();
}

// Plays the game's side of a bubble. It replaces the text with a localised one, which shows that
// the game has the last word on the label, and it runs the init action at once instead of putting
// it off.
struct BubbleAdapter : ICinemaChatBubbleControllerAdapter {
  void OnSetChatBubbleTextWithAudio(const std::string& text, const std::string& audio) override {
    heard += fmt::format("say {} {}; ", text, audio);
    if (label) label->SetText("localised " + text);
  }
  void SetInitAdapterAction(std::function<void()> act) override { act(); }
  void Destroy() override { heard += "destroy; "; }
  void OnPlayStart() override { heard += "start; "; }
  void SetTextChatBubble(Handle<Label> text) override { label = text; }
  void SetAugioInstance(Handle<SceneObject> instance) override { mount = instance; }

  std::string heard;
  Handle<Label> label;
  Handle<SceneObject> mount;
};

// Follows one bubble from its line at frame 2 to its clearing at frame 6, with a switched-off
// clear at frame 5 and a switched-off line at frame 8 that must have no effect on screen.
TEST_F(PluginScenes, AChatBubbleFollowsItsSpeakerAndShowsOneOfItsLines) {
  const Handle<SceneObject> eye = SceneObject::Create("Eye");
  // The fixture has already made another camera, so the tag is what marks this one as the main
  // camera that the bubble is measured against.
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  const auto shows = Track(Id::PROPERTY_CHAT_BUBBLE_SHOW_TEXT, "ChatBubbleController", "ChatBubbleShowText");
  ChatBubbleController::Event& line = AddKey<ChatBubbleShowTextParamData>(shows, 2).param;
  *line.randomEventNames = {"hello"};
  *line.randomAudioNames = {"vo_hello"};
  AddKey<ChatBubbleShowTextParamData>(shows, 8).param.enable = false;
  const auto clears = Track(Id::PROPERTY_CHAT_BUBBLE_CLEAR_TEXT, "ChatBubbleController", "ChatBubbleClearText");
  AddKey<ChatBubbleClearTextParamData>(clears, 5).param.enable = false;
  AddKey<ChatBubbleClearTextParamData>(clears, 6);
  Load();
  const Handle<Transform> bubble = unit->GetActor("Talk")->Find("Talk/root/Bubble");
  ChatBubbleController& controller = *bubble->GetComponent<ChatBubbleController>();
  const auto adapter = std::make_shared<BubbleAdapter>();
  controller.SetChatBubbleControllerAdapter(adapter);
  // Off the middle of the screen, at the same depth.
  unit->GetActor("Talk")->Find("Talk/root/robot/body/head")->SetLocalPosition({3, 1.5f, 16.5f});
  Start();
  Run(4);
  EXPECT_EQ(adapter->heard, "start; say hello vo_hello; ");
  EXPECT_EQ(adapter->mount, unit->GetActor("Talk")->Find("Talk/root/robot/body/head")->GetSceneObject());
  EXPECT_EQ(adapter->label->Text(), "localised hello");
  const Handle<Transform> image = bubble->Find("obj_temp/image_bubble");
  EXPECT_TRUE(image->GetSceneObject()->ActiveSelf());
  // The head is 16.5 deep, halfway between the depths 3 and 30, so the scale lies halfway between
  // 1 and 0.5.
  EXPECT_NEAR(image->LocalScale().x, 0.75f, 1e-5f);
  EXPECT_TRUE(image->Parent()->GetSceneObject()->ActiveSelf());
  // The bubble draws over the screen by itself, as the captions do, not through the game's UI camera that a cutscene
  // may hide; it stands where its speaker's head is on screen.
  EXPECT_EQ(bubble->GetComponent<Canvas>()->Mode(), CanvasMode::Overlay);
  const Vec2 head = eye->GetComponent<Camera>()->WorldToScreen(adapter->mount->GetTransform()->Position());
  EXPECT_LE(glm::distance(Vec2(image->Position()), head), 5.5f) << ToString(head);

  // Behind the camera the bubble is hidden.
  eye->GetTransform()->SetPosition({0, 0, 40});
  Run(1);
  // Being behind the camera hides the parent object, while clearing the text hides the image
  // itself. The two states are separate, so coming back into view does not bring a cleared line
  // back.
  EXPECT_FALSE(image->Parent()->GetSceneObject()->ActiveSelf());
  eye->GetTransform()->SetPosition({0, 0, 0});
  Run(3);
  EXPECT_FALSE(image->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(adapter->label->Text(), "");
  Run(4);
  // Unchanged since frame 4: the line at frame 8 is switched off and is not passed to the adapter.
  EXPECT_EQ(adapter->heard, "start; say hello vo_hello; ");
  // The switched-off line is stored all the same, and the member answers it as the controller holds it.
  const reflect::Value current = TypeMngr::Instance()
                                     .FindClassInfo("ChatBubbleController")
                                     ->FindMethod("ChatBubbleShowText")
                                     ->GetValue(&controller);
  ASSERT_TRUE(current.TryGet<ChatBubbleController::Event>());
  EXPECT_FALSE(current.TryGet<ChatBubbleController::Event>()->enable);
  EXPECT_EQ(current.TryGet<ChatBubbleController::Event>()->randomEventNames,
            controller.ChatBubbleShowText().randomEventNames);
  unit->Destroy();
  Step();
  EXPECT_EQ(adapter->heard, "start; say hello vo_hello; destroy; ");
}

// Checks the stored form of a bubble line, the draw of a text with its sound, and the scale for a
// given depth.
TEST_F(PluginScenes, ABubbleLineIsStoredWithItsListsAndScalesWithDepth) {
  ChatBubbleShowTextParamData key;
  *key.param.randomEventNames = {"a", "b", "c"};
  *key.param.randomAudioNames = {"sa"};
  const Bytes bytes = BytesOf(key);
  const auto read = [](const Bytes& stored) {
    ByteReader reader(stored);
    ChatBubbleShowTextParamData copy;
    copy.Read(reader);
    return copy.param;
  };
  EXPECT_EQ(*read(bytes).randomEventNames, (std::vector<std::string>{"a", "b", "c"}));
  // The first list's count sits after the event name; one beyond what the block holds fails the read.
  Bytes damaged = bytes;
  // Counts back from the end. The second list is a four-byte count and "sa" in three bytes; the
  // first is a four-byte count and three strings of two bytes each. Together that is 17 bytes, and
  // the first list's count starts there.
  const size_t count = bytes.size() - (3 * 2 + 4) - (3 + 4);
  const int32_t huge = 1000;
  std::memcpy(damaged.data() + count, &huge, sizeof huge);
  EXPECT_THROW(read(damaged), FormatFailure);

  // Three texts and one sound: the sound goes only with the first text.
  for (int i = 0; i < 40; ++i) {
    const auto [text, sound] =
        ChatBubbleController::_GetFinalStringAndAudio(key.param.randomEventNames, key.param.randomAudioNames);
    EXPECT_EQ(sound, text == "a" ? "sa" : "");
  }
  // Null lists are allowed and give a placeholder text.
  EXPECT_EQ(ChatBubbleController::_GetFinalStringAndAudio(nullptr, nullptr).first, "no text");

  const Handle<ChatBubbleController> bubble = SceneObject::Create("Bubble")->AddComponent<ChatBubbleController>();
  // Between the depths 3 and 30 the scale falls evenly from 1 to 0.5. Nearer than 3 it stays at 1,
  // as the row with a depth of 1 shows.
  const std::pair<float, float> scales[] = {{3, 1}, {16.5f, 0.75f}, {30, 0.5f}, {1, 1}};
  for (const auto& [depth, scale] : scales) EXPECT_NEAR(bubble->_CaculateTextScale(depth), scale, 1e-5f) << depth;
}

// A member may be asked about an object that is not its component, or about none. It then answers
// with an empty value and does not throw.
TEST_F(PluginScenes, AUiKeyMemberAsksAnObjectOfAnotherClassAndAnswersNone) {
  // Called for its effect: it installs the plugins. No cutscene is loaded in this test, so the
  // class infos below would otherwise depend on an earlier test.
  InstalledMaker();
  const std::pair<std::string_view, std::string_view> members[] = {
      {"CaptionController", "CaptionShowText"},       {"CaptionController", "CaptionClearText"},
      {"CaptionController", "CaptionBlackScreen"},    {"CaptionController", "CaptionShowMiddleTextBg"},
      {"ChatBubbleController", "ChatBubbleShowText"}, {"ChatBubbleController", "ChatBubbleClearText"}};
  for (const auto& [component, member] : members) {
    const Ref<ClassInfoBase> info = TypeMngr::Instance().FindClassInfo(component);
    ASSERT_TRUE(info) << component;
    const Ref<MethodInfoBase> method = info->FindMethod(member);
    ASSERT_TRUE(method) << member;
    EXPECT_TRUE(method->GetValue(unit.Get()).IsNone()) << member;
    EXPECT_TRUE(method->GetValue(nullptr).IsNone()) << member;
  }
}

// Two labels share one text table that is read from a file. The table is there while at least one
// of them lives and is dropped with the last one.
TEST_F(PluginScenes, HeadTopLabelsShowTheirTextsAndShareTheirTableUntilTheLastIsGone) {
  // The file tests the parser: a byte order mark, Windows line ends, spaces around the sign, a
  // second "=" that cuts the value to "gold", a line with no value, and a repeated key whose first
  // value wins.
  folder.Write("Resources/UIFollowI18N/UIFollowI18N.txt",
               "\xEF\xBB\xBFtitle_hero = Hero\r\nbadge_hero=gold=x\r\nno value here\r\ntitle_hero=Other\r\n"
               "league_k = League\r\n");
  // Has to be set before the labels are loaded, since the table is read from this folder when they
  // come up.
  UIFollowI18NHelper::DataFolder = folder.Path();
  const auto plate = MakeRef<Template>("Plate");
  const Handle<Transform> root = SceneObject::Create("root", plate->Root()->GetTransform())->GetTransform();
  for (const char* name : {"First", "Second"}) {
    const Handle<SceneObject> label = SceneObject::Create(name, root);
    label->AddComponent<UIFollowController>()->FollowGoName = "hero";
    widgets::AddRect(*widgets::AddCanvas(*label), widgets::Slot::Filling("rect_transform_follow"));
  }
  SceneObject::Create("name",
                      SceneObject::Create("body", SceneObject::Create("hero", root)->GetTransform())->GetTransform())
      ->GetTransform()
      ->SetLocalPosition({0, 0, 2.9f});
  client->assets.Set("plate", plate);
  AddActor(*data, "Plate", "plate");
  const auto shows =
      AddTrack(*data, Id::PROPERTY_UIFOLLOW, "Plate/Plate/root/First", "UIFollowController", "UIFollowShowContent");
  UIFollowController::Event& content = AddKey<UIFollowParamData>(shows, 2).param;
  // The texts are looked up in the table, and one that is not there, such as "player", is shown as
  // it stands. The title has no badge beside it, and the task names no picture that could be
  // found.
  content = {{{true}}, "title_hero", "", "league_k", "", "player", "task_missing"};
  AddKey<UIFollowParamData>(shows, 4).param = {{{true}}, "title_hero", "badge_hero"};
  AddKey<UIFollowParamData>(shows, 6).param.enable = false;
  const Handle<SceneObject> eye = SceneObject::Create("Eye");
  eye->SetTag(kMainCameraTag);
  eye->AddComponent<Camera>();
  Load();
  const Handle<Transform> first = unit->GetActor("Plate")->Find("Plate/root/First");
  UIFollowController& label = *first->GetComponent<UIFollowController>();
  const auto widget = [&](std::string_view name) {
    return widgets::AddLabel(*first->GetComponent<Canvas>(), {name}, "");
  };
  // The plate template has no such widgets, so they are added to the loaded object by hand before
  // playback begins.
  label.textTitle = widget("title");
  label.textLeagueName = widget("league");
  label.textPlayerName = widget("player");
  label.rawImageTitle = widgets::Add<TextureImage>(*first->GetComponent<Canvas>(), {"badge"});
  label.rawImageTask = widgets::Add<TextureImage>(*first->GetComponent<Canvas>(), {"task"});
  EXPECT_TRUE(UIFollowController::InitedI18NData());
  EXPECT_EQ(UIFollowI18NHelper::GetUIFollowI18NStr("title_hero"), "Hero");
  EXPECT_EQ(UIFollowI18NHelper::GetUIFollowI18NStr("badge_hero"), "gold");
  // A key without an entry comes back unchanged, which is also how a lookup behaves once the table
  // is gone.
  EXPECT_EQ(UIFollowI18NHelper::GetUIFollowI18NStr("missing"), "missing");
  Start();

  Run(3);
  const auto shown = [](const auto& widget) { return widget->GetSceneObject()->ActiveSelf(); };
  EXPECT_EQ(label.textTitle->Text(), "Hero");
  // Without a badge key in the table the title stays hidden.
  EXPECT_FALSE(shown(label.textTitle));
  EXPECT_EQ(label.textLeagueName->Text(), "League");
  EXPECT_TRUE(shown(label.textLeagueName));
  EXPECT_EQ(label.textPlayerName->Text(), "player");
  EXPECT_FALSE(shown(label.rawImageTask));
  const Handle<Transform> plateRect = first->Find("rect_transform_follow");
  EXPECT_TRUE(plateRect->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(plateRect->LocalScale(), Vec3(1));
  Run(2);
  // The second event brings title and badge together, so both are shown. It names no league, and
  // the league label from the first event is hidden.
  EXPECT_TRUE(shown(label.textTitle));
  EXPECT_TRUE(shown(label.rawImageTitle));
  EXPECT_FALSE(shown(label.textLeagueName));
  // The member's value is the event applied last, which hashes by all its fields.
  const reflect::Value applied =
      TypeMngr::Instance().FindClassInfo("UIFollowController")->FindMethod("UIFollowShowContent")->GetValue(&label);
  ASSERT_TRUE(applied.TryGet<UIFollowController::Event>());
  EXPECT_EQ(applied.TryGet<UIFollowController::Event>()->titleIconPath, "badge_hero");
  UIFollowController::Event otherBadge = *applied.TryGet<UIFollowController::Event>();
  EXPECT_EQ(otherBadge.GetHashCode(), applied.TryGet<UIFollowController::Event>()->GetHashCode());
  otherBadge.titleIconPath = "badge_other";
  EXPECT_NE(otherBadge.GetHashCode(), applied.TryGet<UIFollowController::Event>()->GetHashCode());
  Run(2);
  EXPECT_FALSE(shown(label.textTitle));
  EXPECT_FALSE(shown(label.textPlayerName));

  // One label goes while the other stays: the table stays too.
  DestroyNow(unit->GetActor("Plate")->Find("Plate/root/Second")->GetSceneObject());
  EXPECT_TRUE(UIFollowController::InitedI18NData());
  EXPECT_EQ(UIFollowI18NHelper::GetUIFollowI18NStr("title_hero"), "Hero");
  unit->Destroy();
  // Destroying the unit takes the remaining label with it, and after the step the table is gone.
  Step();
  EXPECT_FALSE(UIFollowController::InitedI18NData());
  EXPECT_EQ(UIFollowI18NHelper::GetUIFollowI18NStr("title_hero"), "title_hero");
}

// Checks the click widget inside a running cutscene: it finds its parts, passes the frame time on,
// reports being shown and hidden, and can send the cutscene to another frame.
TEST_F(PluginScenes, TheContinuousClickWidgetTicksAnnouncesItsShowingAndJumps) {
  const auto game = MakeRef<Template>("Game");
  const Handle<Transform> root = SceneObject::Create("root", game->Root()->GetTransform())->GetTransform();
  root->GetSceneObject()->AddComponent<CinemaController>();
  const Handle<SceneObject> widget = SceneObject::Create("Qte", root);
  widget->AddComponent<UIQTEContinuousClick>();
  const auto canvas = widgets::AddCanvas(*widget);
  // The widget finds its button and slider by these object names, so they are part of what is
  // tested.
  widgets::AddButton(*widgets::AddPanel(*canvas, {"image_button_bg"}), {"button_tame"}, "");
  widgets::Add<Slider>(*widgets::AddPanel(*canvas, {"image_progressbg"}), {"slider"});
  client->assets.Set("game", game);
  AddActor(*data, "Game", "game");
  Start();
  const Handle<Transform> at = unit->GetActor("Game")->Find("Game/root/Qte");
  UIQTEContinuousClick& click = *at->GetComponent<UIQTEContinuousClick>();
  EXPECT_TRUE(click.TameButton());
  EXPECT_TRUE(click.ProgressSlider());
  float ticked = 0;
  int shows = 0;
  click.Tick.Add([&](float seconds) { ticked += seconds; });
  click.OnShowAndHide.Add([&] { ++shows; });
  Run(3);
  // Three frames of 0.04 seconds each.
  EXPECT_NEAR(ticked, 0.12f, 1e-4f);
  at->GetSceneObject()->SetActive(false);
  at->GetSceneObject()->SetActive(true);
  // One call for hiding and one for showing again; the first appearance came before the handler
  // was added.
  EXPECT_EQ(shows, 2);
  click.GoToCinema("", 60);
  // The jump takes effect at once, with no step in between.
  EXPECT_EQ(unit->frame(), 60);
  click.Tick.Clear();
  click.OnShowAndHide.Clear();
  unit->Destroy();
}

// Makes the init method callable from outside, so the tests can start the game without a cutscene
// around it.
struct SliderGame : UIQTESlider {
  using UIQTESlider::_OnInit;
};

// The bar drains by itself, rises with each tap and is won at 1. Both rates depend on how full it
// is: it drains faster near the top, and a tap adds less there.
TEST_F(PluginScenes, TheSliderGameDrainsRisesPerTapAndSucceedsAtTheTop) {
  const Handle<SliderGame> game = SceneObject::Create("Slider")->AddComponent<SliderGame>();
  game->_OnInit();
  EXPECT_FLOAT_EQ(game->CurrentRatio(), 0.3f);
  Step();
  // At a ratio of 0.3 the bar drains by 0.09 a second, so one frame of 0.04 seconds takes 0.0036.
  EXPECT_NEAR(game->CurrentRatio(), 0.3f - 0.04f * 0.09f, 1e-5f);

  // The counter of 0 fires at the first tap, and only then.
  game->currentRatio = 0.5f;
  game->OnClick();
  // A tap adds 0.015 at half, 0.03 at an empty bar and still 0.001 at a full one, so tapping can
  // carry the bar past the top.
  EXPECT_NEAR(game->CurrentRatio(), 0.515f, 1e-6f);
  game->OnClick();
  EXPECT_EQ(game->clickCount(), 1);
  game->currentRatio = 1;
  game->OnClick();
  EXPECT_NEAR(game->CurrentRatio(), 1.001f, 1e-6f);
  // The frame drains first, at the full speed at the top, then tests for success.
  Step();
  EXPECT_NEAR(game->CurrentRatio(), 1.001f - 0.04f * 0.3f, 1e-5f);
  // 1.001 less the drain of 0.012 is 0.989, just below the top, so touching 1 between two frames
  // does not win. Starting from 1.1 leaves 1.088, which does, and the ratio is then set to 1.
  EXPECT_FALSE(game->Successed());
  game->currentRatio = 1.1f;
  Step();
  EXPECT_TRUE(game->Successed());
  EXPECT_FLOAT_EQ(game->CurrentRatio(), 1);
  Step();
  game->OnClick();
  // After success neither a frame nor a tap changes the bar any more.
  EXPECT_FLOAT_EQ(game->CurrentRatio(), 1);

  // Failure is not latched: the widget keeps running at zero.
  const Handle<SliderGame> losing = SceneObject::Create("Losing")->AddComponent<SliderGame>();
  // Drains 0.4 in one frame, more than the starting 0.3, so the ratio would be negative and is
  // held at 0.
  losing->minDecreaseSpeed = 10;
  losing->_OnInit();
  Step();
  EXPECT_EQ(losing->CurrentRatio(), 0);
  EXPECT_FALSE(losing->Successed());
  losing->OnClick();
  EXPECT_NEAR(losing->CurrentRatio(), 0.03f, 1e-6f);
}

// Taps make copies of an effect up to a maximum and then use the existing ones again, so fast
// tapping cannot pile up objects.
TEST_F(PluginScenes, AButtonEffectCyclesThroughItsClones) {
  const Handle<SceneObject> holder = SceneObject::Create("Holder");
  const Handle<SceneObject> spark = SceneObject::Create("Spark", holder->GetTransform());
  const Handle<UIQTEButtonGfx> gfx = SceneObject::Create("Gfx")->AddComponent<UIQTEButtonGfx>();
  gfx->gfxGoPrototype = spark;
  gfx->maxCloneGfxGoCount = 3;
  Step();
  // The prototype is just a pattern for the copies, so it is hidden when the component starts.
  EXPECT_FALSE(spark->ActiveSelf());
  for (int tap = 0; tap < 6; ++tap) gfx->OnClick();
  ASSERT_EQ(gfx->ClonedGfxGos().size(), 3u);
  for (const Handle<SceneObject>& clone : gfx->ClonedGfxGos()) {
    // Copies are placed beside the prototype, under its parent, and not under the button
    // component.
    EXPECT_EQ(clone->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_TRUE(clone->ActiveSelf());
  }
  gfx->maxCloneGfxGoCount = 0;
  // With a maximum of 0 a tap makes nothing and leaves the three existing copies alone.
  gfx->OnClick();
  EXPECT_EQ(gfx->ClonedGfxGos().size(), 3u);
  gfx->GetSceneObject()->SetActive(false);
  // Switching the component's object off throws the copies away.
  EXPECT_TRUE(gfx->ClonedGfxGos().empty());
}

// Fills the static configuration tables from a script and reads them back in C++, so the names and
// argument orders in the script are the contract under test.
TEST_F(PluginScenes, ScriptsFillTheConfigurationTables) {
  using namespace LuaDatas;
  // The tables are static and keep what earlier code put in them, so they are emptied first.
  for (const auto clear : {&ExpressionDef::Clear, &FaceExpression::Clear, &GlobalDictTables::Clear,
                           &MaterialEffectCfg::Clear, &PlayerCfg::Clear, &RobotCfg::Clear})
    clear();
  EXPECT_EQ(MaterialEffectCfg::Template().mat_name, "prefab/material_templete/disslove_templete.mat");
  const auto lua = MakeRef<ScriptState>();
  lua->DoString(R"(
    ExpressionDef.Set("smile", ExpressionDef.Exp.Create("eyeOpen", "mouthUp"))
    FaceExpression.Set("blush", FaceExpression.Template.Create(2, "_Blush", 1, Vec4(1, 2, 3, 4)))
    GlobalDictTables.Set("CONSTANT_UNIT_GENDER", "MALE", 1)
    GlobalDictTables.Set("MaterialEffectPriority", "dissolve", 3)
    GlobalDictTables.SetPlayerCustomizeSkinName(20, "pale")
    local effect = MaterialEffectCfg.Template.Create("prefab/material_templete/glow.mat", 2, 3, 1, 0.25)
    effect.prop = MaterialEffectCfg.FloatProp("_Amount", 0.5)
    MaterialEffectCfg.AddProp(effect, MaterialEffectCfg.ColorProp("_Tint", Color.red))
    MaterialEffectCfg.AddProp(effect, MaterialEffectCfg.VectorProp("_Wave", Vec4(0, 1, 0, 1)))
    MaterialEffectCfg.Set("glow", effect)
    local model = PlayerCfg.Model.Create("model/man")
    model:SetSkin(3, PlayerCfg.Model.Skin.Create("skin/man3", "Bip01"))
    PlayerCfg.SetModel(1, 4, model)
    PlayerCfg.SetGFX("levelup", "gfx/levelup")
    PlayerCfg.SetPhysics("hair", 0.5)
    RobotCfg.AddModelPath("robot/jiqiren")
    local skin = PlayerAvatarConfig.SkinTable.Create(20, "skin", Color.white)
    skin:SetBody(1, "body/upper")
  )");
  EXPECT_EQ(ExpressionDef::Dict.At("smile")->mouth, "mouthUp");
  EXPECT_EQ(FaceExpression::Dict.At("blush")->value, Vec4(1, 2, 3, 4));
  EXPECT_EQ(GlobalDictTables::Get("CONSTANT_UNIT_GENDER", "MALE"), 1);
  EXPECT_EQ(GlobalDictTables::MaterialEffectPriority.At("dissolve"), 3);
  EXPECT_EQ(GlobalDictTables::PlayerCustomizeSkinName.At(20), "pale");
  // This table maps a number to a name and has a setter of its own, which the script uses. The
  // general setter stores numbers under names and refuses it.
  EXPECT_FALSE(GlobalDictTables::Set("PlayerCustomizeSkinName", "x", 1));
  const Ref<MaterialEffectCfg::Template> glow = MaterialEffectCfg::Table.At("glow");
  EXPECT_EQ(glow->type, 2);
  EXPECT_EQ(glow->heartbeat_time, 0.25f);
  // The script's call passes no fade time, so this is the default.
  EXPECT_EQ(glow->fade_time, 0.5f);
  EXPECT_EQ(glow->prop.Cast<MaterialEffectCfg::Prop<float>>()->value, 0.5f);
  // The single prop is a field of its own; the list holds just the two that were added with
  // AddProp.
  ASSERT_EQ(glow->props.size(), 2u);
  EXPECT_EQ(glow->props[0].Cast<MaterialEffectCfg::Prop<Color>>()->prop_name, "_Tint");
  EXPECT_EQ(glow->props[1].Cast<MaterialEffectCfg::Prop<Vec4>>()->value, Vec4(0, 1, 0, 1));
  std::vector<std::string> paths;
  PlayerCfg::GetAllModelBasicPath(paths);
  EXPECT_EQ(paths, std::vector<std::string>{"model/man"});
  EXPECT_EQ(PlayerCfg::Models.At(1).At(4)->Skins.At(3)->Bone, "Bip01");
  EXPECT_EQ(PlayerCfg::GFXs.At("levelup"), "gfx/levelup");
  EXPECT_EQ(RobotCfg::robotModelPaths, std::vector<std::string>{"robot/jiqiren"});

  // Fails if a member of one of these classes cannot be used from scripts. The dot after the class
  // name keeps UIQTEContinuousClick from also matching UIQTEContinuousClickTest.
  for (const std::string& member : reflect::Types().UnusableMembers()) {
    for (const std::string_view holder : {"ExpressionDef",
                                          "FaceExpression",
                                          "GlobalDictTables",
                                          "MaterialEffectCfg",
                                          "PlayerCfg",
                                          "RobotCfg",
                                          "SmoothTransition",
                                          "CameraShakeShake",
                                          "AttachActorTransition",
                                          "ClientTargetInfo",
                                          "DaytimeController",
                                          "ChatBubbleController",
                                          "UIFollowController",
                                          "UIFollowI18NHelper",
                                          "UIQTEContinuousClick",
                                          "UIQTESlider",
                                          "UIQTEButtonGfx",
                                          "UIQTEContinuousClickTest",
                                          "AnimCameraShakeController",
                                          "ShakeCameraControllerForEitorOnly"})
      EXPECT_FALSE(member.starts_with(fmt::format("{}.", holder))) << member;
  }

  MaterialEffectCfg::Clear();
  PlayerCfg::Clear();
  EXPECT_FALSE(MaterialEffectCfg::Table.Contains("glow"));
  // Clearing does not empty this table altogether: two outer entries remain, so a script can add a
  // model afterwards without creating them.
  EXPECT_EQ(PlayerCfg::Models.Count(), 2);
}

}  // namespace

}  // namespace quorvel::cinema::plugins
