/*
 * Replaces, loads, binds and tears down the content of a CinemaUnit, and answers lookups into it.
 * A load goes through RenewContent, which destroys the old content first, and on success reaches
 * OnLoadSuccess, which binds the components in the scene, then the tracks, and then tells
 * listeners. Code called on the way may start another load, so these steps hold on to the resource
 * they began with and stop once mCinemaResource is a different one. The lookups work on the
 * current content and give null or an empty result when there is none.
 */
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/records/user_data.h"
#include "cutscene/core/tracks/object_maker.h"
#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"

namespace quorvel::cinema {

namespace {

// The first match in list order wins, so duplicates further on are not seen. The test gets a
// dereferenced item, so the list must hold no null entries.
template <class T, class Test>
Ref<T> First(std::span<const Ref<T>> items, Test test) {
  const auto found = std::ranges::find_if(items, [&](const Ref<T>& item) { return test(*item); });
  return found == items.end() ? nullptr : *found;
}

// Depth first: the path is tried from this node, then from each child's subtree. The path may
// therefore begin at any depth below the node.
Handle<Transform> FindAnywhere(Transform& node, std::string_view path) {
  if (const Handle<Transform> found = node.Find(path)) return found;
  for (Transform* child : node.Children()) {
    if (const Handle<Transform> found = FindAnywhere(*child, path)) return found;
  }
  return nullptr;
}

}  // namespace

Ref<CinemaResource> CinemaUnit::RenewContent() {
  InnerDestroy();
  return mCinemaResource = CreateCinemaResource();
}

bool CinemaUnit::Load(std::string_view cinemaName, CinemaResource::Finished loadcallback) {
  // Copied before RenewContent, because the view may point at text that goes away with the old
  // content.
  const std::string path(cinemaName);
  // Set before RenewContent, which is possible because InnerDestroy leaves mLoadCallBack alone.
  mLoadCallBack = std::move(loadcallback);
  RenewContent()->Load(path, {this, &CinemaUnit::OnLoadFinish});
  return true;
}

void CinemaUnit::Play(std::string_view path) {
  const std::string file(path);
  // This way leads straight to Play(): OnLoadSuccess is not called here, so discovery and the
  // notification are not started from this callback.
  RenewContent()->LoadData(file, {this, [this](const CinemaLoadRes& res) {
                                    if (!res.error.empty()) return Log::Info("{}", res.error);
                                    Play();
                                  }});
}

void CinemaUnit::LoadAndPlay(std::string_view path) {
  const std::string file(path);
  RenewContent()->Load(file, {this, [this](const CinemaLoadRes& res) {
                                // Listeners hear "OnLoadFinish" after a failure too.
                                const Ref<CinemaResource> loaded = mCinemaResource;
                                OnLoadSuccess();
                                if (!res.error.empty()) return Log::Info("{}", res.error);
                                // A controller or listener may have begun another load inside
                                // OnLoadSuccess. Playing then would start content that this result
                                // does not belong to.
                                if (mCinemaResource == loaded) Play();
                              }});
}

void CinemaUnit::OnLoadFinish(const CinemaLoadRes& res) {
  // Taken out before anything else runs, so a new Load made from OnLoadSuccess or from the
  // callback can store its own callback without losing it here.
  const CinemaResource::Finished callback = std::exchange(mLoadCallBack, nullptr);
  if (res.error.empty()) {
    OnLoadSuccess();
  } else {
    Log::Info("{}", res.error);
  }
  if (callback) callback(res);
}

// Components are bound before tracks, so that the classes found have been offered to TypeMngr when
// InitTracks runs. Loaders may still be pending when the notification goes out.
void CinemaUnit::OnLoadSuccess() {
  // Holding the reference keeps the old resource alive, so a new one cannot take its address and
  // pass for it in the comparisons below.
  const Ref<CinemaResource> loaded = mCinemaResource;
  DiscoveryNode();
  if (mCinemaResource != loaded) return;
  if (Data()) loaded->InitTracks();
  if (mCinemaResource != loaded) return;
  // Controllers and tracks may have asked their loaders for more while they were bound.
  if (const Handle<Transform> start = root())
    for (const Handle<CinemaAssetLoader>& loader :
         start->GetSceneObject()->GetComponentsInChildren<CinemaAssetLoader>(true))
      if (loader && !loader->isDone()) WaitFor(*loader);
  mNotify.Notify("OnLoadFinish");
}

// Walks the tree with a stack instead of recursion, parents before children. A null trans means
// the root. The walk ends as soon as a bound component replaces the content.
void CinemaUnit::DiscoveryNode(const Handle<Transform>& trans) {
  const Handle<Transform> start = trans ? trans : root();
  if (!start) return;
  // Keeps the unit alive if a controller drops the last other reference to it during Init.
  const Ref<CinemaUnit> self = this;
  const Ref<CinemaResource> content = mCinemaResource;
  std::vector<Handle<Transform>> pending{start};
  while (!pending.empty()) {
    const Handle<Transform> node = pending.back();
    pending.pop_back();
    // A handle on the stack goes empty when an earlier Init destroyed that node.
    if (!node) continue;
    // Pushed in reverse so that the first child is popped first: for children B and C, all of B's
    // subtree comes before C. This happens before the node's own components run, so children they
    // add to this node are not visited in this walk.
    pending.insert(pending.end(), node->Children().rbegin(), node->Children().rend());
    for (const Handle<Component>& component : node->GetSceneObject()->GetComponents<Component>()) {
      if (mCinemaResource != content) return;
      if (component) Discover(*component);
    }
  }
}

void CinemaUnit::Discover(Component& component) {
  // The class is offered to tracks only after a controller has been bound.
  const reflect::TypeInfo& type = reflect::ClassOf(component);
  if (const Handle<CinemaBehaviour> controller = dynamic_cast<CinemaBehaviour*>(&component)) {
    controller->Init(this);
    const Weak<ICinemaDynamicNode> dynamic = controller.As<ICinemaDynamicNode>();
    const Handle<Transform> parent = controller ? controller->GetTransform()->Parent() : nullptr;
    // Stored under the parent's name, which OnAttachToDynamicNode later compares with the actor
    // name in its parameters.
    if (dynamic && parent) _dynamicParentNodes.Set(parent->Name(), dynamic);
  } else if (const Handle<CinemaAssetLoader> loader = dynamic_cast<CinemaAssetLoader*>(&component);
             loader && !loader->isDone()) {
    WaitFor(*loader);
  }
  TypeMngr::Instance().Discover(type);
}

// A loader is listed once however often it is found. It goes on the list before the callback is
// set, so a callback that comes at once finds an entry to remove.
void CinemaUnit::WaitFor(CinemaAssetLoader& loader) {
  if (std::ranges::find(_waitLoaderList, Handle(&loader)) == _waitLoaderList.end()) _waitLoaderList.push_back(&loader);
  loader.SetLoadFinishCallBack({this, &CinemaUnit::OnAssetLoaderDone});
}

void CinemaUnit::OnAssetLoaderDone(CinemaAssetLoader& loader) { std::erase(_waitLoaderList, Handle(&loader)); }

// PreDestroy listeners still find the content in place. RenewContent calls InnerDestroy directly,
// so replacing content sends neither notification.
void CinemaUnit::InterDestroyAndNotify() {
  mNotify.Notify("PreDestroy");
  InnerDestroy();
  mNotify.Notify("AftDestroy");
}

// Each member is emptied before the objects it held are called, so code that comes back into the
// unit from there does not meet or destroy the same content again. Listeners, user data and the
// load callback survive.
void CinemaUnit::InnerDestroy() {
  ++_epoch;
  mAutoDestroy = false;
  mFrameIdx = 0;
  mLifeTime = 0;
  _allowCinemaSpeedUp = false;
  if (const Ref<CinemaResource> content = std::exchange(mCinemaResource, nullptr)) content->Destroy();
  for (const Handle<CinemaAssetLoader>& loader : std::exchange(_waitLoaderList, {})) {
    // A loader that finishes later must not report to a unit that no longer waits for it.
    if (loader) loader->SetLoadFinishCallBack(nullptr);
  }
  for (const auto& [name, dynamic] : std::exchange(_dynamicParentNodes, {})) {
    if (dynamic) dynamic->OnDetachAllNode();
  }
}

// The span looks into the resource's own list, so it is good only while that content lives and the
// list is unchanged.
std::span<const Ref<ActorNode>> CinemaUnit::actorNodeList() const {
  if (!mCinemaResource) return {};
  return mCinemaResource->actorNodeList;
}

std::span<const Ref<TrackNode>> CinemaUnit::trackNodeList() const {
  if (!mCinemaResource) return {};
  return mCinemaResource->trackNodeList;
}

std::span<const Ref<ActorData>> CinemaUnit::actorDataList() const {
  if (!Data()) return {};
  return Data()->mActorList;
}

std::span<const Ref<TrackData>> CinemaUnit::trackDataList() const {
  if (!Data()) return {};
  return Data()->mTrackList;
}

// Made on first request and then kept across content changes. Without a creator the result stays
// null, and the next call tries again.
Ref<IUserData> CinemaUnit::userData() {
  const auto& create = GlobalObject::Instance().UserDataCreator;
  if (!mUserData && create) mUserData = create();
  return mUserData;
}

Ref<ResData> CinemaUnit::FindRes(int id) const {
  return Data() ? First<ResData>(Data()->mResList, [&](ResData& res) { return res.Id() == id; }) : nullptr;
}

Ref<EngineObject> CinemaUnit::GetAsset(int id) const {
  const Ref<ResData> res = FindRes(id);
  return res ? res->asset() : nullptr;
}

std::string CinemaUnit::GetAssetName(int id) const {
  const Ref<ResData> res = FindRes(id);
  return res ? res->mAssetData->mPath : std::string();
}

Ref<ActorNode> CinemaUnit::FindActorNode(std::string_view name) const {
  return First(actorNodeList(), [&](ActorNode& actor) { return actor.name() == name; });
}

Handle<Transform> CinemaUnit::GetActor(std::string_view name) const {
  const Ref<ActorNode> actor = FindActorNode(name);
  return actor ? actor->transform() : nullptr;
}

Ref<ActorNode> CinemaUnit::ActorAt(const Handle<Transform>& trans) const {
  return First(actorNodeList(), [&](ActorNode& actor) { return actor.transform() == trans; });
}

// Returns its own list of references, so callers can run code on the tracks that changes the node
// list meanwhile.
std::vector<Ref<TrackNode>> CinemaUnit::TracksWhere(const std::function<bool(TrackNode&)>& test) const {
  std::vector<Ref<TrackNode>> tracks;
  for (const Ref<TrackNode>& track : trackNodeList()) {
    if (test(*track)) tracks.push_back(track);
  }
  return tracks;
}

void CinemaUnit::AttachActor(std::string_view actorName, const Handle<Transform>& actorTrans) {
  const Ref<ActorNode> actor = FindActorNode(actorName);
  if (!actor || !actorTrans || actorName.empty()) return;
  // Collected before the actor gets its new transform, because InActor is asked about the old one.
  const auto tracks = TracksWhere([&](TrackNode& track) { return track.InActor(actor->transform()); });
  actor->AttachActor(actorTrans);
  // Initialised again with their own data, now that the actor stands for the new transform.
  for (const Ref<TrackNode>& track : tracks) track->Init(*this, track->data());
}

Ref<TrackNode> CinemaUnit::FindTrackNode(const Handle<Transform>& trans, std::string_view componentName,
                                         std::string_view methodName) const {
  return First(trackNodeList(), [&](TrackNode& track) {
    return track.transform() == trans && track.data()->componentName() == componentName &&
           track.data()->methodName() == methodName;
  });
}

// The index counts stored records, not nodes, and the node is then found by name. With records
// Hero and Foe, 1 gives the node named Foe, while -1 and 2 give null.
Ref<ActorNode> CinemaUnit::FindActorNodeFromActorList(int actorDataIndex) const {
  if (actorDataIndex < 0 || actorDataIndex >= std::ssize(actorDataList())) return nullptr;
  return FindActorNode(actorDataList()[actorDataIndex]->mName);
}

Ref<TrackNode> CinemaUnit::FindTrackNodeFromTrackList(int trackDataIndex) const {
  if (trackDataIndex < 0 || trackDataIndex >= std::ssize(trackDataList())) return nullptr;
  // Compares the record itself, not its contents, so two tracks with equal data stay distinct.
  return First(trackNodeList(), [&](TrackNode& track) { return track.data() == trackDataList()[trackDataIndex]; });
}

void CinemaUnit::ForEachTrackNodeListWithActor(std::string_view actorName,
                                               const std::function<void(TrackNode&)>& callback) {
  if (!callback || actorName.empty()) return;
  for (const auto& track : TracksWhere([&](TrackNode& one) { return one.data()->actorName() == actorName; }))
    callback(*track);
}

void CinemaUnit::Bind(std::string_view path, const Handle<Transform>& trans) {
  for (const auto& track : TracksWhere([&](TrackNode& one) { return one.data()->mNamePath == path; }))
    track->Bind(trans);
}

void CinemaUnit::UnBind(std::string_view path) {
  for (const auto& track : TracksWhere([&](TrackNode& one) { return one.data()->mNamePath == path; })) track->UnBind();
}

void CinemaUnit::SetParent(const Handle<Transform>& parent) {
  if (mCinemaResource) mCinemaResource->SetParent(parent);
}

// False means that nothing was attached: the parameters are not dynamic, or no living dynamic node
// is stored under the actor name.
bool CinemaUnit::OnAttachToDynamicNode(plugins::TransformParentTrackNode& node, const TransformParamData& param) {
  const Weak<ICinemaDynamicNode> dynamic = _dynamicParentNodes.GetOr(param.mActorName);
  if (!param.isDynamic || !dynamic) return false;
  dynamic->OnAttachNode(node, param);
  return true;
}

// Which dynamic node took the track is not recorded, so all living ones are told. An
// implementation must accept a node it never attached.
void CinemaUnit::OnDetachFromDynamicNode(plugins::TransformParentTrackNode& node) {
  for (const Weak<ICinemaDynamicNode>& dynamic : _dynamicParentNodes.Values()) {
    if (dynamic) dynamic->OnDetachNode(node);
  }
}

// Tries the longest path first and drops leading parts until something matches: Stage/Hero/Hand,
// then Hero/Hand, then Hand. The last part alone is the final attempt.
Handle<Transform> CinemaUnit::FindDynamicParentNode(std::string_view goPath, ICinemaDynamicNode* dynamicNode,
                                                    const Handle<Transform>& rootTrans) {
  if (!rootTrans) return nullptr;
  std::string path = dynamicNode ? dynamicNode->OnReplaceKeyword(goPath) : std::string(goPath);
  while (true) {
    const Handle<Transform> found = FindAnywhere(*rootTrans, path);
    const size_t slash = path.find('/');
    if (found || slash == path.npos) return found;
    path.erase(0, slash + 1);
  }
}

}  // namespace quorvel::cinema
