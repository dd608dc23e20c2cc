/*
 * Plays clips on a target as the keys of a cutscene ask, and loads these clips beforehand. The
 * track node passes the clip names of its keys to the controller, which turns each into up to four
 * candidate paths and gives them to an AnimClipsLoader. While it loads, a CinemaAssetLoader is
 * marked as not done. The finished table goes to a handler, made for the ClipPlayer or the
 * StateAnimator of the target, which then plays the remembered params. Settings source, target and
 * names are set separately; replacing the target saves what was playing, and a changed clip path
 * starts a new load.
 */
#include "cutscene/plugins/actors/animation/animation.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/used_names_track.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = AnimationController;
using AnimationParamData = ValueTypeParamData<AnimationParams>;
using AnimationTrackData = UsedNamesTrackData<Id::PROPERTY_ANIMATION_CONTROLLER, Id::PARAM_ANIMATION_CONTROLLER, false>;

struct AnimationClassInfo : ClassInfoT<Controller> {
  AnimationClassInfo() : ClassInfoT("通用动作") {}

 protected:
  std::vector<std::string_view> _funcMask() const override {
    return {"AnimClipNames",
            "AnimClipPaths",
            "ShowAnimProperty",
            "ShowAnimClipList",
            "ShowAnimClipNameList",
            "Animation_playAutomatically",
            "Animation_animatePhysics",
            "Animation_cullingType",
            "Animator_applyRootMotion",
            "Animator_updateMode",
            "Animator_cullingMode",
            "AnimTarget",
            "LastAnimRealPath"};
  }
};
struct AnimationPluginAttribute : CustomCinemaPluginAttribute {};

/// Announces the clips of its keys to the controller, which loads them.
class AnimationTrackNode final : public StructTrackNode<AnimationParams, Controller> {
 public:
  using StructTrackNode::StructTrackNode;

  // The result is that of the base alone; the clip names reach the controller whenever there is
  // one.
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    const bool isBound = StructTrackNode::Init(cinemaUnit, data);
    if (const Ref<AnimationTrackData> track = data.As<AnimationTrackData>()) {
      // The callback holds this node as a plain pointer, so it can be used just as long as the
      // node lives. It lets the track record gather its names again from the current keys.
      track->collector = {this, [this] { return CollectUsedClips(); }};
      // An absent list is passed as an empty one, which makes the controller release its load and
      // end the wait.
      if (mController) mController->SetUsedAnimClipNames(track->names.value_or(std::vector<std::string>()));
    }
    return isBound;
  }

 private:
  // Lists each clip once, in the order of first use, and passes over keys whose record is of
  // another type.
  std::vector<std::string> CollectUsedClips() const {
    std::vector<std::string> used;
    for (const Ref<KeyFrameData>& key : mData->mFrameList) {
      const Ref<AnimationParamData> record = key->mParamData.As<AnimationParamData>();
      if (!record) continue;
      const AnimationParams& params = record->value;
      // The path goes before the name, and an empty path counts as absent. One branch yields a
      // temporary, so the whole expression is a new string that the reference keeps alive.
      const std::string& clip =
          params.animClipPath.value_or("").empty() ? params.animClipName.value_or("") : *params.animClipPath;
      if (!clip.empty() && std::ranges::find(used, clip) == used.end()) used.push_back(clip);
    }
    return used;
  }
};

struct AnimationPlugins final : CinemaPluginT<AnimationParams, Controller, AnimationPlugins, AnimationTrackNode> {
  MemberSpec Spec() const override {
    return {Id::PARAM_ANIMATION_CONTROLLER, Id::PROPERTY_ANIMATION_CONTROLLER, "PlayAnimParams", "播动作"};
  }
  // The controller's own TryGetParams can't fail, so the answer depends on whether there is a
  // controller.
  bool GetValue(Controller* controller, AnimationParams& params) const override {
    return controller && controller->TryGetParams(params);
  }
  void SetValue(Controller& controller, const AnimationParams& params) const override {
    controller.PlayAnimation(params);
  }
  void SetElapse(Controller* controller, float elapseSecond, const AnimationParams& params) const override {
    if (controller) controller->UpdateAnimationElapse(elapseSecond, params);
  }

  /// Its track record also lists the clips that its keys play.
  void Install() override {
    CinemaPluginT::Install();
    PluginMaker().RegTrackData(Spec().PropertyID, [] {
      const Ref<AnimationTrackData> track = MakeRef<AnimationTrackData>();
      // A new record starts with an empty list of names, not an absent one.
      track->names.emplace();
      return track;
    });
  }
};

using AnimationPlugin = PluginBase<AnimationClassInfo, AnimationPluginAttribute>;

constexpr std::string_view kAssetsPrefix = "assets/";

/// Stands for a load that the resource loader refused.
struct FailedRes final : Object, IRes {
  // Passes through _OnLoaded merely to be counted. It is neither kept nor handed to Unload, since
  // the resource loader never gave it out.
  explicit FailedRes(std::string requested) : requested(std::move(requested)) {}
  std::string path() const override { return requested; }
  bool isValid() const override { return false; }
  Ref<EngineObject> asset() const override { return nullptr; }
  std::string requested;
};

// Both the candidates and the path of a loaded resource go through this, so that _OnLoaded can
// compare them whether or not the loader reports the prefix. "assets/a/run" becomes "a/run", while
// "Assets/a/run" stays as it is, because case counts.
std::string WithoutAssetsPrefix(std::string path) {
  if (path.starts_with(kAssetsPrefix)) path.erase(0, kAssetsPrefix.size());
  return path;
}

}  // namespace

// Reads the fields in the order in which OnWrite puts them; the two must change together. Both
// texts are present after reading, so one that was absent when written comes back empty.
void AnimationParams::OnRead(ByteReader& reader, const CanSaveTest& checkCanSave) {
  ReadValue(reader, animClipPath.emplace());
  ReadValue(reader, animClipName.emplace());
  ReadValue(reader, fadeLength);
  ReadValue(reader, startTime);
  ReadValue(reader, speed);
  ReadValue(reader, waitOther);
  // When the test refuses, the byte is not read and the type keeps the value it had.
  if (checkCanSave(reader)) humanoidType = static_cast<HumanoidBodyTypes>(reader.Read<uint8_t>());
}

void AnimationParams::OnWrite(ByteWriter& writer) const {
  WriteValue(writer, animClipPath.value_or(""));
  WriteValue(writer, animClipName.value_or(""));
  WriteValue(writer, fadeLength);
  WriteValue(writer, startTime);
  WriteValue(writer, speed);
  WriteValue(writer, waitOther);
  // Written without condition and last, which lets the reader leave it out without shifting the
  // fields before it.
  writer.Write<uint8_t>(static_cast<uint8_t>(humanoidType));
}

// With a path here, the paths alone decide: two keys for one path are equal even if one fades for
// 0.2 and the other for 0.5. With no path on either side and a name here, the names alone decide.
// The remaining case compares the name and every setting.
bool AnimationParams::operator==(const AnimationParams& other) const {
  if (animClipPath) return animClipPath == other.animClipPath;
  if (!other.animClipPath && animClipName) return animClipName == other.animClipName;
  return animClipName == other.animClipName && fadeLength == other.fadeLength && startTime == other.startTime &&
         speed == other.speed && waitOther == other.waitOther && humanoidType == other.humanoidType;
}

// Splits a reference into a lower-case name and its folder. With the ending ".x", "Hero/Run_M.X"
// gives the name "run_m" and the path "hero". A reference without a slash takes defaultPath as it
// stands, without lowering its case. The ending is compared after lowering, so exName has to be
// lower case to match.
std::string Controller::GetFileNameWithPath(std::string_view defaultPath, std::string_view reference,
                                            std::string_view exName, std::string& path) {
  // Cleared before the reference is read, so neither the reference nor defaultPath may be a view
  // into path. An empty reference leaves both results empty and ignores defaultPath.
  path.clear();
  if (reference.empty()) return {};
  const std::string lower = text::ToLower(reference);
  std::string name;
  if (const size_t slash = lower.rfind('/'); slash == std::string::npos) {
    path = defaultPath;
    name = lower;
  } else {
    path = lower.substr(0, slash);
    name = lower.substr(slash + 1);
  }
  if (name.ends_with(exName)) name.resize(name.size() - exName.size());
  // Callers put a slash between path and name, so a closing one here would be doubled.
  if (path.ends_with('/')) path.pop_back();
  return name;
}

// Leaves the candidates in the shared _tempAnimClipRealPaths, in the order man, woman, boy, girl
// that GetAnimClipWithClips relies on; the next call overwrites them. The result tells whether
// there are variants for a player. Even when it is false, name and path are set and slot 0 holds
// the one candidate.
bool Controller::TryGetAnimRealPath(bool isPlayer, std::string_view defaultPath, std::string_view reference,
                                    std::string& name, std::string& path) {
  for (std::string& slot : _tempAnimClipRealPaths) slot.clear();
  name = GetFileNameWithPath(defaultPath, reference, AnimClipExName, path);
  constexpr std::array<std::string_view, 4> kRepPaths{PlayerManRepPath, PlayerWomanRepPath, PlayerBoyRepPath,
                                                      PlayerGirlRepPath};
  const bool hasRepPath =
      std::ranges::any_of(kRepPaths, [&](std::string_view rep) { return path.find(rep) != std::string::npos; });
  if (isPlayer && hasRepPath) {
    // Cuts off as many characters as PlayerManRepPath has, whichever folder was found. This needs
    // the four folder names to be equally long and the folder to stand at the end of the path.
    const std::string_view base = std::string_view(path).substr(0, path.size() - PlayerManRepPath.size());
    for (size_t k = 0; k < kRepPaths.size(); ++k)
      _tempAnimClipRealPaths[k] = fmt::format("{}{}/{}{}", base, kRepPaths[k], name, AnimClipExName);
    return true;
  }
  if (isPlayer && name.size() >= 2 && (name.ends_with(ManPrefix) || name.ends_with(WomanPrefax))) {
    // The two-character ending is replaced in the candidates but stays in name. For "run_m" in
    // "hero" the slots get hero/run_m, hero/run_w, hero/run_b and hero/run_g, each with the clip
    // extension, while the entry is still called "run_m".
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 2);
    constexpr std::array<std::string_view, 4> kEndings{"_m", "_w", "_b", "_g"};
    for (size_t k = 0; k < kEndings.size(); ++k)
      _tempAnimClipRealPaths[k] = fmt::format("{}/{}{}{}", path, stem, kEndings[k], AnimClipExName);
    return true;
  }
  _tempAnimClipRealPaths[0] = fmt::format("{}/{}{}", path, name, AnimClipExName);
  return false;
}

// Picks the slot for gender and grow stage, then falls back within the same gender. A girl, gender
// 2 and stage 3, takes slot 3 or else the woman's slot 1; a grown woman takes slot 1 or else slot
// 3. Men and boys do the same with slots 0 and 2. Any other gender, such as the -1 of a target
// that is no player, looks at slot 0 alone. The result is none if the slots tried are empty.
Ref<MotionClip> Controller::GetAnimClipWithClips(int gender, int growStage, const AnimClipSlots& slots) {
  constexpr int kMale = 1;
  constexpr int kFemale = 2;
  constexpr int kChild = 3;
  size_t index = growStage == kChild && gender == kMale     ? 2
                 : growStage == kChild && gender == kFemale ? 3
                 : gender == kFemale                        ? 1
                                                            : 0;
  if (!slots[index]) index = gender == kMale ? 0 : gender == kFemale ? 1 : index;
  if (!slots[index]) index = gender == kMale ? 2 : gender == kFemale ? 3 : index;
  return slots[index];
}

// The callback may run before this returns: when there is nothing to load, when each load is
// refused, or when the loader answers at once. Without a resource loader each path counts as
// failed, so the callback still comes.
void Controller::AnimClipsLoader::Load(const Loaded& callback) {
  if (!_onLoaded.Contains(callback)) _onLoaded.Add(callback);
  const Ref<IResLoader> resLoader = CinemaUnit::resLoaderRT();
  std::vector<std::string> paths;
  for (const auto& [name, candidates] : _loadingClipPaths)
    for (const std::string& candidate : candidates)
      if (!candidate.empty()) paths.push_back(candidate);
  // The full count is set before the first request, so an early answer can't be taken for the last
  // one.
  _loadAnimCount = static_cast<int>(paths.size());
  if (_loadAnimCount == 0) return _onLoaded.Raise(*this);
  // Each pending request holds this reference, which keeps the loader alive for late answers after
  // the controller has let go of it.
  const Ref<AnimClipsLoader> self = this;
  for (const std::string& path : paths) {
    // A loader that refuses never calls back, so the load counts as failed.
    const Ref<IRes> res =
        resLoader ? resLoader->LoadAsync(path, [self](const Ref<IRes>& loaded) { self->_OnLoaded(loaded); }) : nullptr;
    if (!res) _OnLoaded(MakeRef<FailedRes>(path));
  }
}

void Controller::AnimClipsLoader::_OnLoaded(const Ref<IRes>& res) {
  if (!res) return;
  // An answer that arrives after Release has no use any more and goes straight back to the
  // resource loader.
  if (_isReleased) {
    if (const Ref<IResLoader> resLoader = CinemaUnit::resLoaderRT(); resLoader && !res.As<FailedRes>())
      resLoader->Unload(res);
    return;
  }
  if (res->isValid()) {
    std::string folder;
    const std::string name = GetFileNameWithPath({}, res->path(), AnimClipExName, folder);
    // Compared with the candidates as whole text, so a loader has to report the path it was asked
    // for, give or take the prefix.
    const std::string path = WithoutAssetsPrefix(res->path());
    if (name.empty()) {
      Log::Error("格式化动作名失败：{}", path);
    } else {
      const Ref<MotionClip> clip = res->asset().As<MotionClip>();
      // A player's reference "run_m" asks for run_w under its own entry, so every candidate is looked at.
      for (const auto& [entry, candidates] : _loadingClipPaths) {
        for (size_t slot = 0; slot < candidates.size(); ++slot) {
          if (candidates[slot] != path) continue;
          // Creates the entry at its first match, so a name with no loaded candidate doesn't
          // appear in the table at all.
          AnimClipSlots& slots = (*loadedAnimClips)[entry];
          slots[slot] = clip;
        }
      }
    }
  }
  // An invalid resource is kept too, since it came from the resource loader and has to be returned
  // in Release.
  if (!res.As<FailedRes>()) _loadedResAnimClipList.push_back(res);
  // Compares the count before this answer: of three loads the first two see 3 and 2 and leave, and
  // the last sees 1 and goes on.
  const int before = _loadAnimCount--;
  if (before > 1) return;
  _loadAnimCount = 0;
  _loadingClipPaths = {};
  // The callback may drop the last outside reference, so this one keeps the object alive until
  // Raise is over.
  const Ref<AnimClipsLoader> kept = this;
  _onLoaded.Raise(*this);
}

void Controller::AnimClipsLoader::Release(const Loaded& callback) {
  // Set first, so that requests still under way are unloaded when they answer instead of being
  // added to the table.
  _isReleased = true;
  if (const Ref<IResLoader> resLoader = CinemaUnit::resLoaderRT())
    for (const Ref<IRes>& res : _loadedResAnimClipList) resLoader->Unload(res);
  _onLoaded.Remove(callback);
  _loadAnimCount = 0;
  _loadedResAnimClipList.clear();
  // Replaces the table instead of emptying it, because a handler may share the old one and still
  // be playing from it.
  loadedAnimClips = std::make_shared<AnimClipTable>();
}

// Answers none until a load has finished. It reads through the loader, so once that loader is
// released the answer is its new, empty table.
std::shared_ptr<const AnimClipTable> Controller::LoadedAnimClips() const {
  return _loadedAnimClips ? _loadedAnimClips->loadedAnimClips : nullptr;
}

// Moves the destroy callback from the old source to the new one. Clips are loaded again just when
// the clip path differs from the last one used; a null source leaves the loaded clips alone.
void Controller::SetAnimController(Weak<IAnimationController> animController) {
  const Callback<void()> onTargetDestroy{this, &Controller::_OnTargetDestroy};
  if (const Ref<IAnimationController> old = _animController.Lock()) old->UnregisterTargetDestroyEvent(onTargetDestroy);
  _animController = animController;
  const Ref<IAnimationController> source = animController.Lock();
  if (!source) return;
  source->UnregisterTargetDestroyEvent(onTargetDestroy);
  source->RegisterTargetDestroyEvent(onTargetDestroy);
  if (source->AnimClipPath() == _lastAnimClipPath) return;
  // Has to be stored before _LoadAnimClips, which takes it as the folder for names without one.
  _lastAnimClipPath = source->AnimClipPath();
  _ReleaseLoader();
  _LoadAnimClips();
}

// Clearing comes first, as it takes the playing and queued clips from the old handler for the new
// one to continue. A null target ends there, without a handler.
void Controller::SetTarget(Weak<IAnimationTarget> target) {
  _Clear();
  _animTarget = target;
  if (!target) return;
  _Rebuild();
  // With another clip path the present clips are of no use, so the new handler gets its table from
  // _OnAnimClipsLoaded when the new load ends.
  if (const Ref<IAnimationController> source = _animController.Lock();
      source && source->AnimClipPath() != _lastAnimClipPath) {
    _lastAnimClipPath = source->AnimClipPath();
    _ReleaseLoader();
    _LoadAnimClips();
    return;
  }
  if (_handler && _animClipsLoader && !_animClipsLoader->loadedAnimClips->empty())
    _FeedHandler(_animClipsLoader->loadedAnimClips);
}

// Stores the names in lower case, without empty ones or repeats: "Run_M", "run_m" and "" leave
// just "run_m". An empty argument keeps the earlier list, whereas one holding nothing but empty
// strings clears it.
void Controller::SetUsedAnimClipNames(const std::vector<std::string>& names) {
  _ReleaseLoader();
  // The released load will never answer; with nothing to load in its place the cutscene must not wait for it.
  if (names.empty()) return _DropPendingLoad();
  _usedAnimClipNameList.clear();
  for (const std::string& name : names) {
    std::string lower = text::ToLower(name);
    if (!lower.empty() && std::ranges::find(_usedAnimClipNameList, lower) == _usedAnimClipNameList.end())
      _usedAnimClipNameList.push_back(std::move(lower));
  }
  if (_usedAnimClipNameList.empty()) return _DropPendingLoad();
  // Before the load starts, as it may be over when the call returns.
  if (_waitLoader && !_isWaiting) {
    // Remembers that the wait is this controller's, so _DropPendingLoad ends it exactly once and a
    // second call here doesn't start it again.
    _isWaiting = true;
    _waitLoader->SetIsDone(false);
  }
  if (const Ref<IAnimationController> source = _animController.Lock()) {
    _lastAnimClipPath = source->AnimClipPath();
    _LoadAnimClips();
  }
}

bool Controller::TryGetParams(AnimationParams& params) const {
  params = _playAnimParams;
  return true;
}

// The params are remembered even without a handler; _FeedHandler plays them once target and clips
// are there.
void Controller::PlayAnimation(const AnimationParams& params) {
  _playAnimParams = params;
  // The local copy keeps the handler alive if the call leads to _Clear. The same holds for the
  // other calls made this way.
  if (const std::shared_ptr<IAnimationHandler> handler = _handler) handler->PlayAnimation(params);
}

void Controller::UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) {
  if (const std::shared_ptr<IAnimationHandler> handler = _handler) handler->UpdateAnimationElapse(elapseSecond, params);
}

bool Controller::HasResourceInPath(const std::string& path) { return ClientActorHelper::HasResourceInPath(path); }

void Controller::_OnAwake() {
  // Uses the loader component already on the object, so that a second one isn't added beside it.
  _waitLoader = GetComponent<CinemaAssetLoader>();
  if (!_waitLoader) _waitLoader = GetSceneObject()->AddComponent<CinemaAssetLoader>();
}

// With a ClipPlayer on its own object, the controller serves as its own settings source and
// target. Otherwise both have to be set from outside.
void Controller::_OnInit() {
  _ReSetUsedAnimOnece = false;
  if (!GetComponent<ClipPlayer>()) return;
  // Goes before SetTarget, because _Rebuild takes gender, grow stage and body type from the
  // source.
  SetAnimController(this);
  SetTarget(this);
}

void Controller::_OnDestroy() {
  _ReleaseLoader();
  _Clear();
  // Unregisters while the source can still be reached, so that it doesn't call back into a
  // destroyed controller.
  if (const Ref<IAnimationController> source = _animController.Lock())
    source->UnregisterTargetDestroyEvent({this, &Controller::_OnTargetDestroy});
  _animController = nullptr;
}

void Controller::OnDestroy() {
  MBCinemaBehaviour::OnDestroy();
  // May follow _OnDestroy: both calls take their object out of its member first, so a second run
  // finds nothing to release.
  _ReleaseLoader();
  _Clear();
}

// Does nothing without names, a resource loader or a source. Otherwise it replaces the present
// loader with one for the candidates that the source has a resource for.
void Controller::_LoadAnimClips() {
  const Ref<IAnimationController> source = _animController.Lock();
  if (_usedAnimClipNameList.empty() || !CinemaUnit::resLoaderRT() || !source) return;
  AnimClipsLoader::Paths paths;
  for (const std::string& used : _usedAnimClipNameList) {
    std::string name;
    std::string folder;
    TryGetAnimRealPath(source->IsPlayer(), _lastAnimClipPath, used, name, folder);
    // A copy, because the shared slots are overwritten by the next name.
    std::array<std::string, 4> candidates = _tempAnimClipRealPaths;
    for (std::string& candidate : candidates) {
      if (candidate.empty()) continue;
      candidate = WithoutAssetsPrefix(std::move(candidate));
      // An emptied candidate isn't requested, and its slot stays free for the fallback in
      // GetAnimClipWithClips.
      if (!source->HasResourceInPath(candidate)) candidate.clear();
    }
    paths.Set(name, candidates);
  }
  _ReleaseLoader();
  // Stored before Load, which may answer at once: _OnAnimClipsLoaded compares the answering loader
  // with this member. The local reference below keeps it alive should the callback release it.
  _animClipsLoader = MakeRef<AnimClipsLoader>(std::move(paths));
  const Ref<AnimClipsLoader> loader = _animClipsLoader;
  loader->Load({this, &Controller::_OnAnimClipsLoaded});
}

// Ends the wait after a finished load as well as a dropped one. The exchange makes further calls
// do nothing until a new wait begins.
void Controller::_DropPendingLoad() {
  if (_waitLoader && std::exchange(_isWaiting, false)) _waitLoader->SetIsDone(true);
}

void Controller::_ReleaseLoader() {
  // The member is empty before Release runs, and Release removes the callback, so the old loader
  // doesn't report here any more.
  if (const Ref<AnimClipsLoader> loader = std::exchange(_animClipsLoader, nullptr))
    loader->Release({this, &Controller::_OnAnimClipsLoaded});
}

void Controller::_OnAnimClipsLoaded(AnimClipsLoader& loader) {
  const bool isCurrent = &loader == _animClipsLoader.Get();
  if (isCurrent) _loadedAnimClips = _animClipsLoader;
  if (isCurrent || _loadedAnimClips) {
    // The handler gets its clips before the wait ends, so the cutscene doesn't go on with a
    // handler that has none.
    if (_handler) _FeedHandler(loader.loadedAnimClips);
    _DropPendingLoad();
  }
  if (const Handle<ClipPlayer> own = GetComponent<ClipPlayer>()) {
    // Leaves the player enabled, whatever its state was before.
    own->SetEnabled(false);
    own->SetEnabled(true);
  }
}

// Needs a handler; the callers test for it. The table goes in first, as the clips to play are
// looked for there, then the playing clip and after it the queued one. Listeners are told last,
// when the handler is ready.
void Controller::_FeedHandler(const std::shared_ptr<const AnimClipTable>& table) {
  const std::shared_ptr<IAnimationHandler> handler = _handler;
  handler->SetAnimClips(table);
  if (!_playAnimParams.animClipName.value_or("").empty()) handler->PlayAnimation(_playAnimParams);
  if (!_queuedNextAnimParams.animClipName.value_or("").empty()) handler->PlayAnimation(_queuedNextAnimParams);
  OnAnimControllerLoaded.Raise(handler->AnimationComponent(), handler->AnimatorComponent());
}

void Controller::_Rebuild() {
  const Ref<IAnimationTarget> target = _animTarget.Lock();
  const Handle<SceneObject> go = target ? target->TargetGO() : nullptr;
  if (!go) return;
  _targetGo = go;
  const Ref<IAnimationController> source = _animController.Lock();
  // A source that is no player, or no source at all, gives -1, which GetAnimClipWithClips treats
  // as neither male nor female.
  const int gender = source && source->IsPlayer() ? source->PlayerGender() : -1;
  const int growStage = source ? source->PlayerGrowStage() : 0;
  // A ClipPlayer goes before a StateAnimator when the object has both. If the maker for the one
  // found isn't set, there is no handler and params are merely remembered.
  if (const Handle<ClipPlayer> animation = go->GetComponent<ClipPlayer>()) {
    if (AnimationHandlerMakers::legacy)
      _handler =
          AnimationHandlerMakers::legacy(cinemaUnit(), animation, gender, growStage, _animation_playAutomatically,
                                         _animation_animatePhysics, _animation_cullingType, go->Name());
  } else if (const Handle<StateAnimator> animator = go->GetComponent<StateAnimator>()) {
    if (AnimationHandlerMakers::animator)
      _handler = AnimationHandlerMakers::animator(
          cinemaUnit(), animator, gender, growStage, source ? source->HumanoidBodyType() : HumanoidBodyTypes::WholeBody,
          _animator_applyRootMotion, _animator_updateMode, _animator_cullingMode, go->Name());
  }
}

void Controller::_Clear() {
  if (const std::shared_ptr<IAnimationHandler> handler = std::exchange(_handler, nullptr)) {
    // Asked before Release and before _targetGo is reset, since it needs the old object. It
    // receives both param members, from which _FeedHandler later starts the next handler.
    handler->GetPlayingAnimClips(_targetGo, _playAnimParams, _queuedNextAnimParams);
    handler->Release();
  }
  _animTarget = nullptr;
  _targetGo = nullptr;
}

void ListAnimationPlugins() {
  AssemblyUtility::List<AnimationPluginAttribute, AnimationPlugins>();
  AssemblyUtility::List<CinemaPlugin, AnimationPlugin>();
}

// Gives reflection the enum, the key record and the controller. Functions that answer through
// reference arguments are wrapped so that their results come back as values.
void DescribeAnimationController(reflect::Registry& types) {
  using Body = HumanoidBodyTypes;
  types.Enum<Body::WholeBody, Body::Nothing, Body::UpbodySpine, Body::UpbodySpinea, Body::UpbodyLeftarm,
             Body::UpbodyRightarm, Body::Upbody>("HumanoidBodyTypes");
  types.Struct<AnimationParams>("Quorvel.Plugins.AnimationParams")
      .Field("animClipPath", &AnimationParams::animClipPath)
      .Field("animClipName", &AnimationParams::animClipName)
      .Field("fadeLength", &AnimationParams::fadeLength)
      .Field("startTime", &AnimationParams::startTime)
      .Field("speed", &AnimationParams::speed)
      .Field("waitOther", &AnimationParams::waitOther)
      .Field("humanoidType", &AnimationParams::humanoidType)
      // Scripts' == goes by the key's own equality, not field by field.
      .StaticMethod("__eq", [](const AnimationParams& a, const AnimationParams& b) { return a == b; });
  using Animation = AnimationController;
  types.Class<Animation, MBCinemaBehaviour>("Quorvel.Plugins.AnimationController")
      .Field("OnAnimControllerLoaded", &Animation::OnAnimControllerLoaded, reflect::kUnstored)
      .Field("_animClipNames", &Animation::_animClipNames, reflect::NoPlayback | reflect::kHidden)
      .Field("_animClipPaths", &Animation::_animClipPaths, reflect::NoPlayback | reflect::kHidden)
      .Field("_animation_playAutomatically", &Animation::_animation_playAutomatically,
             reflect::NoPlayback | reflect::kHidden)
      .Field("_animation_animatePhysics", &Animation::_animation_animatePhysics, reflect::NoPlayback | reflect::kHidden)
      .Field("_animator_applyRootMotion", &Animation::_animator_applyRootMotion, reflect::NoPlayback | reflect::kHidden)
      // A component that is no settings source, or no target, counts as none.
      .Method("SetAnimController",
              [](Animation& self, Component* source) {
                self.SetAnimController(Weak<IAnimationController>(dynamic_cast<IAnimationController*>(source)));
              })
      .Method("SetTarget",
              [](Animation& self, Component* target) {
                self.SetTarget(Weak<IAnimationTarget>(dynamic_cast<IAnimationTarget*>(target)));
              })
      .Method("PlayAnimation", &Animation::PlayAnimation)
      .Method("UpdateAnimationElapse", &Animation::UpdateAnimationElapse)
      .Method("SetUsedAnimClipNames", &Animation::SetUsedAnimClipNames)
      .Method("ReSetUsedAnimClipNames", &Animation::ReSetUsedAnimClipNames)
      .Property("UsedAnimClipNames", &Animation::UsedAnimClipNames)
      .Property("PlayerGender", &Animation::PlayerGender)
      .Property("IsPlayer", &Animation::IsPlayer)
      .Property("PlayerGrowStage", &Animation::PlayerGrowStage)
      .Property("AnimClipPath", &Animation::AnimClipPath)
      .Property("HumanoidBodyType", &Animation::HumanoidBodyType)
      .Property("TargetGO", &Animation::TargetGO)
      .Method("HasResourceInPath", &Animation::HasResourceInPath)
      .Method("TryGetParams",
              [](const Animation& self) {
                AnimationParams params;
                // The result can be ignored, as TryGetParams succeeds in every case.
                self.TryGetParams(params);
                return params;
              })
      // The two texts that the C++ form gives back through its arguments, or none when there is no player's variant.
      .StaticMethod("TryGetAnimRealPath",
                    [](bool isPlayer, std::string defaultPath, std::string reference) {
                      std::string name, path;
                      return Animation::TryGetAnimRealPath(isPlayer, defaultPath, reference, name, path)
                                 ? std::optional(std::vector<std::string>{std::move(name), std::move(path)})
                                 : std::nullopt;
                    })
      .StaticMethod("GetAnimClipWithClips",
                    [](int gender, int growStage, std::vector<Ref<MotionClip>> clips) {
                      AnimClipSlots slots;
                      // Clips beyond the last slot are ignored, and a short list leaves the
                      // remaining slots empty.
                      for (size_t i = 0; i < slots.size() && i < clips.size(); ++i) slots[i] = clips[i];
                      return Animation::GetAnimClipWithClips(gender, growStage, slots);
                    })
      .StaticMethod("GetFileNameWithPath",
                    [](std::string defaultPath, std::string reference, std::string exName) {
                      std::string path;
                      std::string name = Animation::GetFileNameWithPath(defaultPath, reference, exName, path);
                      // The name comes first and the folder second, as in TryGetAnimRealPath
                      // above.
                      return std::vector<std::string>{std::move(name), std::move(path)};
                    })
      .StaticProperty("AnimClipExName", [] { return std::string(Animation::AnimClipExName); })
      .StaticProperty("ManPrefix", [] { return std::string(Animation::ManPrefix); })
      .StaticProperty("WomanPrefax", [] { return std::string(Animation::WomanPrefax); })
      .StaticProperty("PlayerManRepPath", [] { return std::string(Animation::PlayerManRepPath); })
      .StaticProperty("PlayerWomanRepPath", [] { return std::string(Animation::PlayerWomanRepPath); })
      .StaticProperty("PlayerBoyRepPath", [] { return std::string(Animation::PlayerBoyRepPath); })
      .StaticProperty("PlayerGirlRepPath", [] { return std::string(Animation::PlayerGirlRepPath); })
      // Where `TryGetAnimRealPath` leaves its four candidate paths.
      .StaticProperty("_tempAnimClipRealPaths", [] {
        // Hands out a copy, so changing the list doesn't touch the shared slots. It shows the last
        // call, whichever code made it.
        return std::vector<std::string>(Animation::_tempAnimClipRealPaths.begin(),
                                        Animation::_tempAnimClipRealPaths.end());
      });
}

}  // namespace quorvel::cinema::plugins
