#pragma once

#include <array>
#include <functional>
#include <span>

#include "cutscene/core/player/cinema_resource.h"
#include "cutscene/core/player/client_proxy.h"
#include "cutscene/core/player/notify.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema {

class IUserData;

namespace plugins {
class TransformParentTrackNode;
}

/// A controller that other actors can be parented to, at places that it works out during play.
class ICinemaDynamicNode {
 public:
  virtual ~ICinemaDynamicNode() = default;
  virtual bool OnAttachNode(plugins::TransformParentTrackNode& node, const TransformParamData& param) = 0;
  virtual void OnDetachNode(plugins::TransformParentTrackNode& node) = 0;
  virtual void OnDetachAllNode() = 0;
  virtual std::string OnReplaceKeyword(std::string_view goPath) = 0;
};

/// Loads and plays one cutscene. Any callback, a track's own included, may stop, destroy or reload it.
class CinemaUnit : public Object {
 public:
  /// Fading to black, waiting in the dark, playing, fading back, at rest.
  enum class PlayStatus { BLACKSTEP, BLACK, PLAY, LIGHTSTEP, IDLE };

  /// Whether asset loaders are given up on after that many updates.
  static inline bool ALLOW_TIMEOUT_DO_SKIP_LOAD = false;
  static inline int MAX_WAITING_FRAME_COUNT = 450;

  static Ref<IClientProxy> clientRT() { return InstalledClient(); }
  static void SetClientRT(Ref<IClientProxy> client) { InstalledClient() = std::move(client); }
  static Ref<IResLoader> resLoaderRT() { return InstalledLoader(); }

  bool Load(std::string_view cinemaName, CinemaResource::Finished loadcallback);
  void LoadAndPlay(std::string_view path);
  /// Loads the file, and the rest behind the black screen.
  void Play(std::string_view path);
  void Play(const char* path) { Play(std::string_view(path)); }
  /// Binds the controllers at and below `trans`, or in the whole content, and offers their members to tracks.
  void DiscoveryNode(const Handle<Transform>& trans = nullptr);

  virtual void Play();
  /// `immediate` starts from frame 0 without a fade, even while playing.
  void Play(bool immediate);
  /// Only a flag for controllers and tracks: the frames go on.
  virtual void Pause() { mIsPause = true; }
  virtual void Continue() { mIsPause = false; }
  void Stop() { SetStatus(PlayStatus::LIGHTSTEP); }
  /// Stops, and destroys the content.
  void Finish();
  void AutoDestroy() { mAutoDestroy = true; }
  /// Ends from any state; the unit may be loaded again.
  void Destroy();
  virtual void Reset();

  /// Once a frame; false while it waits for asset loaders. Time is the engine's, not the argument.
  bool Update(float deltaTime);
  virtual void Update();
  void TrackUpdate(int curFrameIdx, int modTime, int64_t lifeTime);
  /// Plays the whole cutscene in `timeDurarion` seconds.
  void SetCinemaHighSpeedPlay(bool allowHighSpeed, float timeDurarion);
  /// Play does not pass frame `f` until the lock is cancelled. A negative frame is ignored.
  void StartLockFrame(int f);
  void CancelLockFrame() { _lockFrame = -1; }
  bool IsWaitLoaderListEmpty() const;

  virtual int frame() const { return mFrameIdx; }
  virtual void SetFrame(int frameIdx) { mFrameIdx = frameIdx; }
  PlayStatus Status() const { return mStatus; }
  /// True during the fades too.
  bool isPlay() const { return mStatus != PlayStatus::IDLE; }
  bool isPause() const { return mIsPause; }
  bool isDone() const { return mCinemaResource && mCinemaResource->isDone(); }
  virtual bool isEditor() const { return false; }
  std::string error() const { return mCinemaResource ? mCinemaResource->error() : std::string(); }
  std::string resName() const { return mCinemaResource ? mCinemaResource->path() : std::string(); }
  /// In seconds.
  virtual float length() const { return Data() ? Data()->mCommonData->TimeLen() : 0; }
  /// Microseconds of one frame.
  int Interval() const { return Data() ? Data()->mCommonData->interval : 0; }
  int FrameCount() const { return Data() ? Data()->mCommonData->frameCount : 0; }

  Handle<Transform> root() const { return mCinemaResource ? mCinemaResource->root() : nullptr; }
  Handle<Transform> pivot() const { return mCinemaResource ? mCinemaResource->pivot() : nullptr; }
  Handle<Transform> transform() const { return mCinemaResource ? mCinemaResource->transform() : nullptr; }
  Handle<Camera> camera() const { return mCinemaResource ? mCinemaResource->camera() : nullptr; }
  // Empty without content, and valid until it is destroyed.
  std::span<const Ref<ActorNode>> actorNodeList() const;
  std::span<const Ref<TrackNode>> trackNodeList() const;
  std::span<const Ref<ActorData>> actorDataList() const;
  std::span<const Ref<TrackData>> trackDataList() const;

  CmdParse& cmdParse() { return mCmdParse; }
  EventNotify& evtNotify() { return mNotify; }
  Ref<IUserData> userData();

  Ref<EngineObject> GetAsset(int id) const;
  std::string GetAssetName(int id) const;
  Handle<Transform> GetActor(std::string_view name) const;
  /// The actor whose node `trans` is.
  Ref<ActorNode> ActorAt(const Handle<Transform>& trans) const;
  /// Replaces an actor's instance, and binds its tracks again.
  void AttachActor(std::string_view actorName, const Handle<Transform>& actorTrans);
  Ref<TrackNode> FindTrackNode(const Handle<Transform>& trans, std::string_view componentName,
                               std::string_view methodName) const;
  Ref<ActorNode> FindActorNodeFromActorList(int actorDataIndex) const;
  Ref<TrackNode> FindTrackNodeFromTrackList(int trackDataIndex) const;
  void ForEachTrackNodeListWithActor(std::string_view actorName, const std::function<void(TrackNode&)>& callback);
  void Bind(std::string_view path, const Handle<Transform>& trans);
  void UnBind(std::string_view path);
  void SetParent(const Handle<Transform>& parent);

  /// Whether a dynamic node has been asked to take `node`.
  bool OnAttachToDynamicNode(plugins::TransformParentTrackNode& node, const TransformParamData& param);
  void OnDetachFromDynamicNode(plugins::TransformParentTrackNode& node);
  /// Looks for the path anywhere below `rootTrans`, then for ever shorter ends of it.
  static Handle<Transform> FindDynamicParentNode(std::string_view goPath, ICinemaDynamicNode* dynamicNode,
                                                 const Handle<Transform>& rootTrans);

 protected:
  virtual Ref<CinemaResource> CreateCinemaResource() { return MakeRef<CinemaResource>(this); }
  virtual void OnLoadSuccess();
  virtual void CinemaOver() { Stop(); }
  virtual void OnDestroy();

 private:
  CinemaData* Data() const { return mCinemaResource ? mCinemaResource->data().Get() : nullptr; }
  Ref<ActorNode> FindActorNode(std::string_view name) const;
  Ref<ResData> FindRes(int id) const;
  std::vector<Ref<TrackNode>> TracksWhere(const std::function<bool(TrackNode&)>& test) const;

  Ref<CinemaResource> RenewContent();
  void OnLoadFinish(const CinemaLoadRes& res);
  void Discover(Component& component);
  void OnAssetLoaderDone(CinemaAssetLoader& loader);
  void WaitFor(CinemaAssetLoader& loader);
  void InterDestroyAndNotify();
  void InnerDestroy();

  bool CanPlay() const;
  void SetStatus(PlayStatus status);
  void Leave();
  void Enter();
  void BeginBlack();
  void BeginPlay();
  void EndPlay();
  void BeginFadeBack();
  void ResumeClient();
  bool FadesToBlack() const { return Data() && Data()->mCommonData->mPreScreenBlack; }
  /// Moves the fade on by this frame, and answers whether it is over.
  bool Fade(Color from, Color to, float seconds);
  void StepFrames();
  int _GetDeltaTimeSincelastFrame(float timeLen) const;
  bool _TryCheckLockFrame();
  /// Calls `call` for each track, until one of them ends the play; answers whether none did.
  template <class Call>
  bool ForEachTrack(Call call);

  bool mAutoDestroy = false;
  CinemaResource::Finished mLoadCallBack;
  Ref<CinemaResource> mCinemaResource;
  CmdParse mCmdParse;
  EventNotify mNotify;
  Ref<IUserData> mUserData;
  PlayStatus mStatus = PlayStatus::IDLE;
  /// The changes of state allowed, by present state, then by requested state.
  std::array<std::array<bool, 5>, 5> mStatusChangeTable{{
      {false, true, false, true, true},    // BLACKSTEP
      {false, false, true, true, true},    // BLACK
      {false, false, false, true, true},   // PLAY
      {false, false, false, false, true},  // LIGHTSTEP
      {true, false, true, false, false},   // IDLE
  }};
  bool mIsPause = false;
  /// Microseconds in the present state.
  int64_t mLifeTime = 0;
  int mFrameIdx = 0;
  float _highSpeedTimeDurarion = 0;
  bool _allowCinemaSpeedUp = false;
  float mHalfAftScreenBlackTime = 0;
  int _lockFrame = -1;
  StringMap<Weak<ICinemaDynamicNode>> _dynamicParentNodes;
  std::vector<Handle<CinemaAssetLoader>> _waitLoaderList;
  /// Updates counted towards the time-out.
  int frameCount = 0;

  /// Changes with the state and the content, so that code that has called out can tell that it is out of date.
  uint32_t _epoch = 0;
  /// What the client was switched off by, while it is.
  Ref<CinemaCommonData> _suspension;
  bool _isLeaving = false;
  bool _isDestroying = false;
};

void DescribeCinemaUnit(reflect::Registry& types);

}  // namespace quorvel::cinema
