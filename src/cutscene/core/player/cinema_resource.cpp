/*
 * Loads the content of one cutscene in three stages and keeps the nodes that play it. LoadData
 * reads and parses the file, LoadAssets loads what the file names, and LoadActors builds the scene
 * hierarchy and fills it. Each stage stores its completion in its own member and ends through
 * Complete; the last two count their pending loads down in mResCount. InitTracks turns the parsed
 * tracks into nodes and reports those that do not bind. Destroy clears the completions first, and
 * an empty one is how a late answer is recognised.
 */
#include "cutscene/core/player/cinema_resource.h"

#include <ranges>

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/records/user_data.h"
#include "cutscene/core/tracks/object_maker.h"
#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"
#include "engine/assets/asset.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"

namespace quorvel::cinema {

namespace {

// Tries FindClassInfo first and the lookup by name second. A ClassInfoCustom found the second way
// writes its type name back into the track, so later readers of componentName() see that name. For
// a ClassInfoComplex the result is what FindMethodInClass picks for the track's method, not the
// complex info itself.
Ref<ClassInfoBase> FindClassOf(TrackData& track) {
  const TypeMngr& typeMgr = TypeMngr::Instance();
  Ref<ClassInfoBase> info = typeMgr.FindClassInfo(track.componentName());
  if (!info) {
    info = typeMgr.FindClassInfoByName(track.componentName());
    if (info.As<ClassInfoCustom>()) track.SetComponentName(info->type().Name());
  }
  const Ref<ClassInfoComplex> combined = info.As<ClassInfoComplex>();
  return combined ? combined->FindMethodInClass(track.methodName()) : info;
}

Ref<TrackNode> MakeTrackNode(TrackData& track) {
  const Ref<ClassInfoBase> info = FindClassOf(track);
  if (!info) {
    Log::Error("<color=green>节点中不再存在组件{}{}</color>", track.mNamePath, track.componentName());
    return nullptr;
  }
  const Ref<MethodInfoBase> member = info->FindMethod(track.methodName());
  if (!member) {
    Log::Error("<color=green>节点中不再存在组件{} {} {}</color>", track.mNamePath, track.componentName(),
               track.methodName());
    return nullptr;
  }
  // The member's parameter type, not its class, decides which kind of node is made.
  return InstalledMaker().MakeTrackNode(member->paramType());
}

}  // namespace

void CinemaAssetLoader::SetIsDone(bool done) {
  // The floor of 0 absorbs a surplus "done", which would otherwise cancel out the next load. Two
  // calls with false and two with true go 1, 2, 1, 0, and the callback runs at the last step.
  count = std::max(count + (done ? -1 : 1), 0);
  ReportIfDone();
}

void CinemaAssetLoader::ForceToDone() {
  count = 0;
  ReportIfDone();
}

void CinemaAssetLoader::SetLoadFinishCallBack(Callback<void(CinemaAssetLoader&)> callback) {
  OnLoadFinish = std::move(callback);
  ReportIfDone();
}

void CinemaAssetLoader::ReportIfDone() {
  if (count == 0 && OnLoadFinish) OnLoadFinish(*this);
}

// Empties the member before calling, so a stage reports at most once and the callback may start
// the same stage again. The local reference keeps this object, and the mLoadRes passed by
// reference, alive if the callback drops the last owner.
void CinemaResource::Complete(Finished& stage) {
  const Ref<CinemaResource> self = this;
  if (const Finished callback = std::exchange(stage, nullptr)) callback(mLoadRes);
}

void CinemaResource::Load(std::string_view path, const Finished& callback) {
  LoadData(path, {this, [this, callback](const CinemaLoadRes& result) {
                    if (result.error.empty()) {
                      LoadResource(callback);
                    } else if (callback) {
                      callback(result);
                    }
                  }});
}

void CinemaResource::LoadResource(const Finished& callback) {
  // The result of the asset stage is ignored on purpose of the flow: a failed asset is logged in
  // OnAssetLoaded, and the actors are still tried.
  LoadAssets({this, [this, callback](const CinemaLoadRes&) { LoadActors(callback); }});
}

void CinemaResource::LoadData(std::string_view path, Finished callback) {
  // The request owns the content, so that a handle that comes late still finds its way back.
  const Ref<CinemaResource> self = this;
  mPath = path;
  OnLoadFinish = std::move(callback);
  const Ref<IResLoader> loader = InstalledLoader();
  if (!loader) {
    mLoadRes.error = ReportMissingLoader();
    Complete(OnLoadFinish);
  } else if (!loader->LoadAsync(std::string(path), [self](const Ref<IRes>& res) { self->OnLoadDataFinish(res); })) {
    mLoadRes.error = fmt::format(" CinemaUnit.resLoaderRT.LoadAsync({}) return null", mPath);
    Complete(OnLoadFinish);
  }
}

void CinemaResource::OnLoadDataFinish(const Ref<IRes>& res) {
  // An empty completion means that Destroy has run. The handle is released here because mRes will
  // not take it over.
  if (!OnLoadFinish) {
    ReleaseRes(res);
    Log::Info("load cinema success after destroy");
    return;
  }
  mRes = res;
  if (!res) {
    mLoadRes.error = fmt::format("load cinema failed res is null:{}", mPath);
  } else if (!res->asset()) {
    mLoadRes.error = fmt::format("load cinema failed asset invalid:{}", res->path());
  } else {
    Parse(*res);
  }
  Complete(OnLoadFinish);
}

// Turns an exception thrown while reading into an error text, so the load still ends through
// Complete instead of unwinding into the loader.
void CinemaResource::Parse(const IRes& res) {
  try {
    ResData::maxResId = 0;
    const Ref<TextAsset> file = res.asset().Cast<TextAsset>();
    ByteReader reader(file->Bytes());
    mData = CreateCinemaData();
    mData->Read(reader);
    if (const Ref<IUserData> userData = mCinemaUnit->userData()) userData->Deserilize(mData->mCommonData->mUserData);
  } catch (const std::exception& failure) {
    mLoadRes.error = fmt::format("parse cinema data failed:{} {}", res.path(), failure.what());
  }
}

// Works on a copy, so mActorList keeps the actors above the client's level. At level 1, actors of
// levels 0 and 1 stay and one of level 2 is left out. Needs an installed client.
std::vector<Ref<ActorData>> CinemaResource::ActorsToLoad() const {
  const int level = InstalledClient()->actorLoadLevel();
  std::vector<Ref<ActorData>> actors = mData->mActorList;
  std::erase_if(actors, [&](const Ref<ActorData>& actor) { return actor->mLoadLevel > level; });
  return actors;
}

void CinemaResource::LoadAssets(Finished callback) {
  const Ref<CinemaResource> self = this;
  OnLoadAssetsFinish = std::move(callback);
  // Entries without a path leave the parsed data itself, so isDone, InitTracks and Destroy do not
  // see them either.
  std::erase_if(mData->mActorList, [](const Ref<ActorData>& actor) { return actor->mResData->mPath.empty(); });
  std::erase_if(mData->mResList, [](const Ref<ResData>& res) { return res->mAssetData->mPath.empty(); });

  const std::vector<Ref<ActorData>> actors = ActorsToLoad();
  std::vector<Ref<AssetData>> assets;
  // Both lists are queued from their ends: actors A, B and resources R, S load as B, A, S, R.
  for (auto actor = actors.rbegin(); actor != actors.rend(); ++actor) assets.push_back((*actor)->mResData);
  for (auto res = mData->mResList.rbegin(); res != mData->mResList.rend(); ++res) assets.push_back((*res)->mAssetData);
  mNeedLoadActorCount = static_cast<int>(actors.size());
  // The full count must stand before the first Load. An asset that finishes inside the call would
  // otherwise bring the count to 0 and end the stage while others are still to be asked for.
  mResCount = static_cast<int>(assets.size());

  // With nothing to load, OnAssetLoaded would not be called and the stage would not end.
  if (assets.empty()) Complete(OnLoadAssetsFinish);
  for (const Ref<AssetData>& asset : assets) {
    // A completion inside the loop may call Destroy, which empties mData; the remaining assets are
    // then not requested. The local vector keeps the loop itself valid.
    if (mData) asset->Load({this, &CinemaResource::OnAssetLoaded});
  }
}

void CinemaResource::OnAssetLoaded(AssetData& asset) {
  if (!asset.GetTemplate()) Log::Error("cinema load asset {} {} failed", mPath, asset.mPath);
  // A failed asset counts as finished too, so it cannot hold up the stage.
  if (--mResCount <= 0) Complete(OnLoadAssetsFinish);
}

// Nests the nodes as mParent, "Cinema_" plus the file's stem, pivot, root. The file's pose goes on
// the pivot and its root offset on the root, where the actors are placed. The root is hidden until
// play begins.
void CinemaResource::BuildObjects() {
  const CinemaCommonData& common = *mData->mCommonData;
  mCinema = CreateNode("Cinema_" + files::Stem(mPath), mParent);
  mPivot = CreateNode("pivot", mCinema);
  mPivot->GetSceneObject()->AddComponent<CinemaPivot>();
  mPivot->SetLocalPose(common.mPivotPos->mVal, FromEuler(common.mPivotRot->mVal), common.mPivotScale->mVal);
  mRoot = CreateNode("root", mPivot);
  mRoot->SetLocalPosition(common.mRootPos->mVal);
  Visible(false);
}

void CinemaResource::LoadActors(Finished callback) {
  const Ref<CinemaResource> self = this;
  OnLoadActorsFinish = std::move(callback);
  BuildObjects();
  const std::vector<Ref<ActorData>> actors = ActorsToLoad();
  mResCount = mNeedLoadActorCount = static_cast<int>(actors.size());
  // Set before any completion can run, so that isDone() already answers true inside the callback
  // of a stage whose actors were all left out by level.
  _hasActorStageRun = true;

  if (actors.empty()) Complete(OnLoadActorsFinish);
  for (const Ref<ActorData>& actor : actors) {
    if (mData) LoadActor(actor);
  }
}

void CinemaResource::LoadActor(const Ref<ActorData>& data) {
  const Handle<Transform>* attached = mAttachDict.Find(data->mName);
  const Ref<ActorNode> actor = attached ? CrateExternalActor(data, mRoot, *attached) : CreateActorNode(data, mRoot);
  // Listed before Load, because Load may finish at once and isDone() compares the list's size with
  // mNeedLoadActorCount. If the last actor were added afterwards, its own completion would still
  // see "not done".
  actorNodeList.push_back(actor);
  if (const Ref<TemplateNode> own = actor.As<TemplateNode>()) own->InstantiateTemplate(own->actorTemplate());
  actor->Load({this, &CinemaResource::OnActorLoaded});
}

// The first invalid actor ends the stage with an error, without waiting for the rest. Answers that
// follow find the completion empty and return, so their cameras are not collected.
void CinemaResource::OnActorLoaded(ActorNode& actor) {
  if (!OnLoadActorsFinish) return;
  if (actor.isValid()) {
    CollectCameras(*actor.transform());
    if (--mResCount > 0) return;
  } else {
    mLoadRes.error = fmt::format("load actor {} failed", actor.name());
  }
  Complete(OnLoadActorsFinish);
}

// By each object's own flag, since the root is still hidden.
void CinemaResource::CollectCameras(const Transform& node) {
  const SceneObject& object = *node.GetSceneObject();
  // An inactive object cuts off its whole subtree, cameras of active children included.
  if (!object.ActiveSelf()) return;
  for (const Handle<Camera>& found : object.GetComponents<Camera>()) mCameraList.push_back(found);
  for (const Transform* child : node.Children()) CollectCameras(*child);
}

Ref<ActorNode> CinemaResource::CreateActorNode(const Ref<ActorData>& data, const Handle<Transform>& root) {
  return MakeRef<TemplateNode>(data, root);
}

Ref<ActorNode> CinemaResource::CrateExternalActor(const Ref<ActorData>& data, const Handle<Transform>& root,
                                                  const Handle<Transform>& actor) {
  return MakeRef<ExtActorNode>(data, root, actor);
}

bool CinemaResource::isDone() const {
  if (!mData) return false;
  // Without actors the content counts as done as soon as the file is parsed, before its assets are
  // asked for.
  if (mData->mActorList.empty()) return true;
  // Not done before the actor stage, or the black screen would play a file whose actors were never loaded.
  if (!_hasActorStageRun) return false;
  // Done also when an actor failed, so that the black screen ends the unit instead of waiting for ever.
  return !error().empty() || (std::ssize(actorNodeList) == mNeedLoadActorCount && mResCount < 1);
}

// Answers whether the client's level lets the actor load, not whether its load has ended. It uses
// the same limit as ActorsToLoad.
bool CinemaResource::IsActorLoaded(std::string_view name) const {
  const auto actor = std::ranges::find(mData->mActorList, name, &ActorData::mName);
  return actor != mData->mActorList.end() && (*actor)->mLoadLevel <= InstalledClient()->actorLoadLevel();
}

void CinemaResource::InitTracks() {
  trackNodeList.clear();
  std::vector<Ref<TrackData>> lost;
  for (const Ref<TrackData>& track : mData->mTrackList) {
    const Ref<TrackNode> node = MakeTrackNode(*track);
    if (!node) continue;
    if (node->Init(*mCinemaUnit, track)) {
      trackNodeList.push_back(node);
    } else if (IsActorLoaded(track->actorName())) {
      track->isLost = true;
      lost.push_back(track);
    }
  }
  // Repairs wait until the loop is over, since an override of RepairInvalidTrack that edits
  // mTrackList would invalidate the iteration.
  for (const Ref<TrackData>& track : lost) RepairInvalidTrack(*track);
}

void CinemaResource::RepairInvalidTrack(TrackData& trackData) {
  Log::Error("轨道丢失{}/{}/{}", trackData.mNamePath, trackData.componentName(), trackData.methodName());
}

Handle<Camera> CinemaResource::camera() const {
  const auto live = std::ranges::find_if(mCameraList, [](const Handle<Camera>& one) { return one && one->IsLive(); });
  return live == mCameraList.end() ? nullptr : *live;
}

void CinemaResource::Visible(bool isShow) {
  if (mRoot) mRoot->GetSceneObject()->SetActive(isShow);
}

bool CinemaResource::IsVisible() const { return mRoot && mRoot->GetSceneObject()->ActiveSelf(); }

void CinemaResource::SetParent(const Handle<Transform>& parent) {
  // Remembered even before the nodes exist, as BuildObjects creates the top node under mParent.
  // Existing nodes move at once and are put at the new parent's origin.
  mParent = parent;
  if (!mCinema) return;
  mCinema->SetParent(parent, false);
  mCinema->SetLocalPose(kZero, kNoRotation);
}

void CinemaResource::Destroy() {
  // Every stage forgets its completion, so that an asset that arrives late cannot start the next stage on nothing.
  OnLoadFinish = OnLoadAssetsFinish = OnLoadActorsFinish = nullptr;
  // Tracks end before the actors they work on, and assets and the file are released last. Swapping
  // each list out first leaves nothing to destroy twice if a call leads back here.
  for (const Ref<TrackNode>& track : std::exchange(trackNodeList, {})) track->Fini();
  mCameraList.clear();
  for (const Ref<ActorNode>& actor : std::exchange(actorNodeList, {})) actor->Destroy();
  if (const Ref<CinemaData> parsed = std::exchange(mData, nullptr)) {
    for (const Ref<ActorData>& actor : parsed->mActorList) actor->mResData->UnLoad();
    for (const Ref<ResData>& res : parsed->mResList) res->mAssetData->UnLoad();
  }
  SafeDestroyNode(mCinema);
  mRoot = mPivot = mParent = nullptr;
  mPath.clear();
  mAttachDict.Clear();
  mCinemaUnit = nullptr;
  ReleaseRes(std::exchange(mRes, nullptr));
}

// Writing isDone from outside counts rather than assigns: two writes of false need two of true.
void DescribeCinemaAssetLoader(reflect::Registry& types) {
  types.Class<CinemaAssetLoader, Component>("CinemaAssetLoader")
      .Property("isDone", &CinemaAssetLoader::isDone, &CinemaAssetLoader::SetIsDone)
      .Field("progress", &CinemaAssetLoader::progress, reflect::kUnstored);
}

}  // namespace quorvel::cinema
