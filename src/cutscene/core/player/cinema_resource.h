#pragma once

#include "cutscene/core/player/actor_node.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema {

class CinemaUnit;
class TrackNode;

struct CinemaLoadRes {
  /// Empty on success.
  std::string error;
};

/// Holds its cutscene back until the loads that are counted on it are over.
class CinemaAssetLoader : public Component {
 public:
  bool isDone() const { return count == 0; }
  /// False counts one more load, true one less.
  void SetIsDone(bool done);
  void ForceToDone();
  /// Is called at once when nothing is pending.
  void SetLoadFinishCallBack(Callback<void(CinemaAssetLoader&)> callback);

  float progress = 0;

 private:
  void ReportIfDone();

  int count = 0;
  Callback<void(CinemaAssetLoader&)> OnLoadFinish;
};

/// The content of one load: the file, then its assets, then its actors and tracks.
/// Any stage may finish inside the call that starts it, and any callback may destroy the content.
class CinemaResource : public Object {
 public:
  using Finished = Callback<void(const CinemaLoadRes&)>;

  explicit CinemaResource(Weak<CinemaUnit> unit) : mCinemaUnit(unit) {}

  /// All three stages.
  void Load(std::string_view path, const Finished& callback);
  void LoadData(std::string_view path, Finished callback);
  /// The assets, then the actors.
  void LoadResource(const Finished& callback);
  void LoadAssets(Finished callback);
  void LoadActors(Finished callback);
  virtual void InitTracks();
  void Destroy();

  virtual bool isDone() const;
  bool isLoading() const { return OnLoadAssetsFinish || OnLoadActorsFinish; }
  const std::string& error() const { return mLoadRes.error; }
  const std::string& path() const { return mPath; }
  const Ref<CinemaData>& data() const { return mData; }

  Handle<Transform> root() const { return mRoot; }
  Handle<Transform> pivot() const { return mPivot; }
  Handle<Transform> transform() const { return mCinema; }
  /// The first of the actors' cameras that is live.
  Handle<Camera> camera() const;
  void Visible(bool isShow);
  bool IsVisible() const;
  void SetParent(const Handle<Transform>& parent);

  std::vector<Ref<ActorNode>> actorNodeList;
  std::vector<Ref<TrackNode>> trackNodeList;
  /// Objects of the game that stand in for the actors of these names.
  StringMap<Handle<Transform>> mAttachDict;

 protected:
  virtual void RepairInvalidTrack(TrackData& trackData);
  virtual Ref<ActorNode> CreateActorNode(const Ref<ActorData>& data, const Handle<Transform>& root);
  virtual Ref<ActorNode> CrateExternalActor(const Ref<ActorData>& data, const Handle<Transform>& root,
                                            const Handle<Transform>& actor);
  virtual Ref<CinemaData> CreateCinemaData() { return MakeRef<CinemaData>(); }

 private:
  void Complete(Finished& stage);
  void OnLoadDataFinish(const Ref<IRes>& res);
  void Parse(const IRes& res);
  void OnAssetLoaded(AssetData& asset);
  void BuildObjects();
  void LoadActor(const Ref<ActorData>& data);
  void OnActorLoaded(ActorNode& actor);
  void CollectCameras(const Transform& node);
  std::vector<Ref<ActorData>> ActorsToLoad() const;
  bool IsActorLoaded(std::string_view name) const;

  Ref<IRes> mRes;
  std::string mPath;
  Finished OnLoadFinish, OnLoadAssetsFinish, OnLoadActorsFinish;
  std::vector<Handle<Camera>> mCameraList;
  Handle<Transform> mRoot, mPivot, mCinema, mParent;
  Ref<CinemaData> mData;
  CinemaLoadRes mLoadRes;
  int mNeedLoadActorCount = 0;
  /// What the running stage still waits for.
  int mResCount = 0;
  bool _hasActorStageRun = false;
  Weak<CinemaUnit> mCinemaUnit;
};

void DescribeCinemaAssetLoader(reflect::Registry& types);

}  // namespace quorvel::cinema
