/*
 * Stands in for the game around a cutscene, and builds small cutscenes in memory for tests to
 * play. Free helpers fill a record tree with actors, tracks and keys; the fixture writes that tree
 * out as a text asset, which the client hands over by path when a load asks for it. The client
 * keeps what it is told in public fields for tests to read. The tree must be complete before it is
 * published, since the asset holds the bytes of that moment.
 */
#pragma once

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/records/cinema_data.h"
#include "cutscene/core/tracks/object_maker.h"
#include "cutscene/register.h"
#include "engine/assets/asset.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "support/engine_test.h"

namespace quorvel::test {

/// A game for cutscenes to play in: it serves `assets`, counts the handles that are out and writes down its switches.
class CutsceneClient : public Object,
                       public cinema::IClientProxy,
                       public cinema::IResLoader,
                       public cinema::IUIProxy,
                       public cinema::IAudioMngrProxy {
 public:
  // Unless `defers` is set, `callback` runs before this returns, so the caller hears of the load
  // before it holds the handle. The handle counts as open even when no asset was found; `isValid`
  // tells the two apart.
  Ref<cinema::IRes> LoadAsync(const std::string& path, Loaded callback) override {
    const Ref<cinema::IRes> res = MakeRef<Res>(path, assets.GetOr(path));
    ++openHandles;
    _pending.push_back([=] { callback(res); });
    if (!defers) Deliver();
    return res;
  }
  std::vector<Ref<cinema::IRes>> LoadAsync(std::span<const std::string>, AllLoaded) override { Fail("not served"); }
  // Counts without matching handles to loads, so unloading one handle twice lowers the count
  // twice.
  void Unload(const Ref<cinema::IRes>&) override { --openHandles; }
  std::vector<Handle<Renderer>> FindInstanceRenderers(SceneObject& instance) override {
    return instance.GetComponentsInChildren<Renderer>(true);
  }

  /// Finishes the loads that have been asked for so far.
  void Deliver() {
    // The list is taken out first, because a callback may ask for another load and so append to
    // `_pending` during the loop. With `defers` on, such a load waits for the next call.
    for (const auto& finish : std::exchange(_pending, {})) finish();
  }

  void CameraEnable(bool enable) override { Note("camera", enable); }
  void LightEnable(bool enable) override { Note("light", enable); }
  void FogEnable(bool enable) override { Note("fog", enable); }
  void AmbientEnable(bool enable) override { Note("ambient", enable); }
  void ShadowEnable(bool enable) override { Note("shadow", enable); }
  void SoundBgEnable(bool enable) override { Note("music", enable); }
  void OtherEnable(bool enable) override { Note("other", enable); }
  void MemoryClear() override { switches += "clear "; }
  Ref<IUIProxy> uiProxy() override { return this; }
  Ref<IResLoader> resLoader() override { return this; }
  Ref<IAudioMngrProxy> audioPorxy() override { return this; }
  int actorLoadLevel() const override { return 0; }

  void MainUIShow(bool show) override { Note("ui", show); }
  void TopMaskShow(bool show) override { isMasked = show; }
  void TopMaskColor(Color color) override { maskColor = color; }
  void TopMaskShowWithDuration(float) override {}
  void SubtitleShow(bool) override {}
  void SubtitleText(std::string_view) override {}

  bool MusicMute() const override { return false; }
  float MusicVolume() const override { return musicVolume; }
  bool SoundMute() const override { return false; }
  float SoundVolume() const override { return 1; }
  void AddAudioSource(cinema::IAudioSource&) override {}
  void DelAudioSource(cinema::IAudioSource&) override {}

  StringMap<Ref<EngineObject>> assets;
  /// Loads wait for `Deliver`.
  bool defers = false;
  int openHandles = 0;
  /// As "-other -camera +camera +other ".
  std::string switches;
  bool isMasked = false;
  Color maskColor;
  float musicVolume = 1;

 private:
  struct Res : Object, cinema::IRes {
    Res(std::string name, Ref<EngineObject> object) : requested(std::move(name)), loaded(std::move(object)) {}
    std::string path() const override { return requested; }
    bool isValid() const override { return static_cast<bool>(loaded); }
    Ref<EngineObject> asset() const override { return loaded; }

    std::string requested;
    Ref<EngineObject> loaded;
  };

  // Entries pile up in call order, each with a trailing space: `Note("fog", false)` adds "-fog ".
  void Note(std::string_view what, bool on) { switches += fmt::format("{}{} ", on ? '+' : '-', what); }

  std::vector<std::function<void()>> _pending;
};

inline Bytes BytesOf(cinema::IStreamData& record) {
  ByteWriter writer;
  record.Write(writer);
  return writer.Take();
}

inline Ref<TextAsset> CutsceneFile(cinema::CinemaData& data) {
  return MakeRef<TextAsset>(std::string(AsText(BytesOf(data))));
}

inline void AddActor(cinema::CinemaData& data, std::string_view name, std::string_view path) {
  const auto actor = data.mActorList.emplace_back(MakeRef<cinema::ActorData>());
  actor->mName = name;
  actor->mResData->mPath = path;
}

inline Ref<cinema::TrackData> AddTrack(cinema::CinemaData& data, int typeId, std::string_view path,
                                       std::string_view component, std::string_view member) {
  const auto track = data.mTrackList.emplace_back(cinema::InstalledMaker().MakeTrackData(typeId));
  track->mNamePath = path;
  track->SetComponentName(component);
  track->SetMethodName(member);
  return track;
}

// `Record` cannot be deduced and must be the parameter type that the track makes for its keys. The
// reference is to a record the key frame owns, so it is good only while the track keeps that key.
template <class Record>
Record& AddKey(const Ref<cinema::TrackData>& track, int frame, bool blends = false) {
  const Ref<Record> key = track->AddKeyFrame(frame)->mParamData.template Cast<Record>();
  key->mIsBetween = blends;
  return *key;
}

/// An engine with every cutscene plug-in installed, and a cutscene `data` of 25 frames a second and `seconds` long that
/// `unit` plays in `client`; each step of the driven clock is one frame.
class CutsceneTest : public EngineTest {
 public:
  // The default step is slightly over 1/25 s, so rounding does not leave the clock just short of a
  // frame: 25 steps make 1.0000125 s, not 0.99999. The type registry outlives one test, hence the
  // check before registering.
  explicit CutsceneTest(float seconds = 1, float frameSeconds = 0.0400005f) {
    if (!reflect::TypeOf<cinema::CinemaUnit>().IsDescribed()) RegisterCutscenes(reflect::Types());
    InstallCutscenePlugins();
    cinema::CinemaUnit::SetClientRT(client);
    Time::Drive(frameSeconds);
    data->mCommonData->SetFPS(25);
    data->mCommonData->SetTimeLen(seconds);
  }

  /// Serves `data` as the asset "scene".
  void Publish() { client->assets.Set("scene", CutsceneFile(*data)); }
  /// Publishes and loads the cutscene, and plays it.
  void Start() {
    // Must precede `Load`, which looks up "scene". With `client->defers` set, `Play` is called
    // while loads still wait for `Deliver`.
    Publish();
    unit->Load("scene", nullptr);
    unit->Play(true);
  }
  /// Steps `frames` frames and updates the cutscene after each.
  void Run(int frames = 1) {
    // The clock moves first, so each update sees the new time.
    for (int i = 0; i < frames; ++i) {
      Step();
      unit->Update(0);
    }
  }

  Ref<CutsceneClient> client = MakeRef<CutsceneClient>();
  Ref<cinema::CinemaData> data = MakeRef<cinema::CinemaData>();
  Ref<cinema::CinemaUnit> unit = MakeRef<cinema::CinemaUnit>();
};

}  // namespace quorvel::test
