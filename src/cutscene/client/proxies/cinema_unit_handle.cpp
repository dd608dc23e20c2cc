/*
 * Wraps the player of one cutscene and carries it from loading to teardown for the manager and the
 * scripts. Load subscribes to the player's events; OnLoaded then finds the cutscene's record, runs
 * the registered binders over a shared binding and reports to the manager, with a further report
 * once awaited actors have arrived. Tick advances the player and its updateable behaviours, while
 * TickSlow drives the nodes that switch renderers by level of detail. OnDestroy undoes the
 * subscriptions and empties the lists that these steps filled.
 */
#include "cutscene/client/proxies/cinema_unit_handle.h"

#include <algorithm>

#include "core/game_hooks.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/camera_handler.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/client/scripting/script_modules.h"
#include "cutscene/core/player/actor_node.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/flow/shapes.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/console.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "resources/resource_manager.h"
#include "ui/core/ui_manager.h"
#include "world/nodes/node.h"

namespace quorvel::cinema {

namespace {

// One registered binder; rows are kept sorted by `step`, which sets the order in which Run calls
// them.
struct Row {
  int step;
  CinemaHandlerTable::Binder binder;
};

std::vector<Row>& Rows() {
  // Built on first use, so binders can be added during the static initialisation of other source
  // files, whatever order those run in.
  static std::vector<Row> rows;
  return rows;
}

CinemaManager& Manager() { return CinemaManager::Instance(); }

/// The distance rule: true when the cutscene may be shown at `parent` with the distance `d`.
bool CanBeSeen(float d, const Handle<Transform>& parent) {
  const std::optional<Vec3> hostPosition = GameQuery::HostPosition();
  // A distance of -1 means no limit. An unknown host position also passes, and since this test
  // comes first, it passes even for a distance of 0.
  if (d == -1 || !hostPosition) return true;
  // A distance of 0 hides the cutscene, and so does a missing parent, as there is nothing to
  // measure to.
  if (d == 0 || !parent) return false;
  const Vec3 at = parent->Position();
  // The host is moved to the parent's height, so only horizontal distance counts: a host at (3,
  // 50, 4) and a parent at the origin are 5 apart, which a limit of 5 still allows.
  const Vec3 flat{hostPosition->x, at.y, hostPosition->z};
  return Length(flat - at) <= d;
}

float DistanceAt(const std::vector<float>& distances) {
  const int level = CinemaManager::QualityLevel();
  // A level without an entry means no limit: for distances {10, 20}, level 1 gives 20 and level 2
  // gives -1.
  return level >= 0 && level < static_cast<int>(distances.size()) ? distances[level] : -1;
}

}  // namespace

void CinemaHandlerTable::Add(int step, Binder binder) {
  std::vector<Row>& rows = Rows();
  // The upper bound lies after rows with an equal step, so these keep their registration order:
  // adding step 10 to {10, 20} places the new row at index 1.
  const auto after = std::ranges::upper_bound(rows, step, {}, &Row::step);
  rows.insert(after, {step, binder});
}

void CinemaHandlerTable::Run(CinemaBinding& binding) {
  // Runs over a copy, so a binder may add or clear rows without invalidating the loop; such
  // changes show from the next Run on.
  for (const Row& row : std::vector(Rows())) row.binder(binding);
}

size_t CinemaHandlerTable::Count() { return Rows().size(); }
void CinemaHandlerTable::Clear() { Rows().clear(); }

CSCinemaUnit::LodTickableTrackNode::LodTickableTrackNode(Ref<ActorNode> actorNode, int visibleLod)
    : _actorNode(std::move(actorNode)), _visibleLod(visibleLod == 0 ? VISIBLE_LOD_DEFAULT : visibleLod) {}

Handle<Transform> CSCinemaUnit::LodTickableTrackNode::GetLodTransform() {
  if (!_actorNode || !_actorNode->transform()) return nullptr;
  const Handle<Transform> node = _actorNode->transform();
  // The first child is preferred as the point to measure from; a node without children stands for
  // itself.
  return node->ChildCount() > 0 ? node->GetChild(0) : node;
}

void CSCinemaUnit::LodTickableTrackNode::SetRenderLod(int lod) {
  if (lod == _renderLodSelf) return;
  _renderLodSelf = lod;
  const int threshold = std::clamp(_visibleLod, VISIBLE_LOD_MIN, VISIBLE_LOD_MAX);
  // Higher numbers are coarser levels: with a clamped threshold of 2, the actor shows at level 2
  // and is hidden at level 3.
  const bool visible = threshold >= lod;
  if (visible == _visible) return;
  _visible = visible;
  // An actor without renderers has nothing left to switch, so the owning unit is told to drop this
  // node. That may release the node, so no member is touched after the event. The check is reached
  // only when visibility changes.
  if (!_actorNode || _actorNode->Renderers().empty()) {
    OnCinemaActorDestroy.Raise(*this);
    return;
  }
  for (const Handle<Renderer>& renderer : _actorNode->Renderers())
    if (renderer) renderer->SetEnabled(visible);
}

CSCinemaUnit::CSCinemaUnit(std::string name, ScriptTable luaCinemaUnit)
    : _name(std::move(name)), _cinemaUnit(MakeRef<CinemaUnit>()), _luaCinemaUnit(std::move(luaCinemaUnit)) {
  // A name without an entry leaves the id and type as they were and the distance list empty, which
  // GetLodDistance reports as -1, no limit.
  if (const CinemaListJsonData::Data* entry = Manager().FindEntry(_name)) {
    _id = entry->id;
    _type = entry->type;
    _hasLodDistances = Manager().TryGetLodDistance(_id, _lodDistances);
  }
}

CSCinemaUnit::~CSCinemaUnit() = default;

bool CSCinemaUnit::IsLoaded() const { return _cinemaUnit && _cinemaUnit->isDone(); }

void CSCinemaUnit::ApplyLowQuality(std::string& path) const {
  constexpr std::string_view kExtension = ".asset";
  // Only quality level 0 or below looks for a low variant, and only for paths that end in
  // ".asset".
  if (CinemaManager::QualityLevel() > 0 || !std::string_view(path).ends_with(kExtension)) return;
  std::string_view base = std::string_view(path).substr(0, path.size() - kExtension.size());
  // The suffix is dropped before the new one is added: "a/b_f.asset" becomes "a/b_low.asset". If
  // that resource does not exist, the path stays as it was.
  if (base.ends_with("_f")) base.remove_suffix(2);
  const std::string candidate = fmt::format("{0}_low{1}", base, kExtension);
  if (ResourceManager2::Instance().HasResource(candidate)) path = candidate;
}

bool CSCinemaUnit::Load(std::string_view path, const Loaded& loaded) {
  return Load(path, Callback<void(const CinemaLoadRes&)>(this, [loaded](const CinemaLoadRes& res) {
                if (loaded) loaded(res.error);
              }));
}

bool CSCinemaUnit::Load(std::string_view path, const Callback<void(const CinemaLoadRes&)>& loaded) {
  if (!_cinemaUnit) return false;
  // Set before the player starts, so that if OnLoaded runs inside the call below, its reset of the
  // flag is not overwritten.
  _isLoading = true;
  std::string file(path);
  ApplyLowQuality(file);
  const bool started = _cinemaUnit->Load(file, loaded);
  Subscribe();
  return started;
}

void CSCinemaUnit::Subscribe() {
  // Both handlers unregister themselves when they fire, so each registration serves one playback.
  EventNotify& notify = _cinemaUnit->evtNotify();
  notify.Register("PrePlayFinish", {this, &CSCinemaUnit::_onPrePlayFinish});
  notify.Register("AftPlay", {this, &CSCinemaUnit::_onAftPlay});
}

void CSCinemaUnit::Play(bool immediate) {
  if (!_cinemaUnit) return;
  if (IsLoaded()) return _cinemaUnit->Play(immediate);
  const Ref<CinemaUnit> player = _cinemaUnit;
  // Before loading has finished, the request is kept as a handler and `immediate` is captured with
  // it, so the later start uses the caller's choice.
  player->evtNotify().Register("OnLoadFinish", {this, [this, immediate] {
                                                  if (_cinemaUnit) _cinemaUnit->Play(immediate);
                                                }});
}

void CSCinemaUnit::Finish() {
  if (!_cinemaUnit) return;
  if (IsLoaded()) return _cinemaUnit->Finish();
  // An early Finish waits for "PrePlayFinish", not for the end of loading, so it takes effect only
  // once playback gets that far.
  _cinemaUnit->evtNotify().Register("PrePlayFinish", {this, [this] {
                                                        if (_cinemaUnit) _cinemaUnit->Finish();
                                                      }});
}

void CSCinemaUnit::Destroy() {
  if (_cinemaUnit) _cinemaUnit->Destroy();
}

void CSCinemaUnit::AutoDestroy() {
  if (_cinemaUnit) _cinemaUnit->AutoDestroy();
}

void CSCinemaUnit::GotoTag(const std::string& tag) {
  if (_cinemaUnit) _cinemaUnit->cmdParse().ExeCmd("GotoTag", {reflect::Value(tag)});
}

void CSCinemaUnit::Restart() {
  if (!_cinemaUnit) return;
  // The player is rewound first, then the shape triggers that belong to it are reset.
  _cinemaUnit->Reset();
  Reset();
}

void CSCinemaUnit::Reset() {
  std::vector<Handle<plugins::ShapeTriggerBase>> triggers;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(_cinemaUnit), triggers);
  for (const Handle<plugins::ShapeTriggerBase>& trigger : triggers)
    if (trigger) trigger->Reset();
}

void CSCinemaUnit::AddCinemaEvent(std::string_view name, const Callback<void()>& callback) {
  if (_cinemaUnit) _cinemaUnit->evtNotify().Register(name, callback);
}

void CSCinemaUnit::RemoveCinemaEvent(std::string_view name, const Callback<void()>& callback) {
  if (_cinemaUnit) _cinemaUnit->evtNotify().UnRegister(name, callback);
}

void CSCinemaUnit::SetCinemaHighSpeedPlay(bool allow, float seconds) {
  if (_cinemaUnit) _cinemaUnit->SetCinemaHighSpeedPlay(allow, seconds);
}

void CSCinemaUnit::CacheRoots() const {
  // Computed once and then kept. After AttachToNode has hung the root under a node, a new walk to
  // the top could climb past it into that node's own hierarchy.
  if (_realRoot || !_cinemaUnit || !_cinemaUnit->root()) return;
  const Handle<Transform> root = _cinemaUnit->root();
  // In a hierarchy top/anchor/root, the pivot is "anchor", the direct parent, while the real root
  // is "top".
  _pivot = root->Parent();
  Handle<Transform> top = root;
  while (top->Parent()) top = top->Parent();
  _realRoot = top;
}

Handle<Transform> CSCinemaUnit::RealRoot() const {
  CacheRoots();
  return _realRoot;
}

Handle<Transform> CSCinemaUnit::Anchor() const {
  if (!_pivot && _cinemaUnit && _cinemaUnit->root()) _pivot = _cinemaUnit->root()->Parent();
  return _pivot;
}

bool CSCinemaUnit::HasAnchorBehaviour() const {
  std::vector<Handle<plugins::CinemaAnchor>> anchors;
  return _cinemaUnit && CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(_cinemaUnit), anchors);
}

void CSCinemaUnit::OnLoaded() {
  // Cleared first, so the early return and the exception path below also leave the unit no longer
  // loading.
  _isLoading = false;
  try {
    Ref<CinemaJsonData> record;
    const CinemaListJsonData::Data* entry = nullptr;
    // Without a record everything below is skipped: no binders, no report to the manager and no
    // automatic start.
    if (!Manager().TryGetCinemaData(_name, entry, record)) {
      Console::Error::WriteLine("[CSCinemaUnit]OnLoaded:[{0}] cannot find json data!!!", _name);
      return;
    }
    CinemaBinding binding{*this, _cinemaUnit, *entry, record, record.As<CameraCinemaJsonData>()};
    if (_type != CinemaType::Camera) BuildLodNodes(record);
    CinemaHandlerTable::Run(binding);
    Manager().OnCinemaLoaded(*this);
    // Binders may have called WaitForActor. With two awaited actors the counter is 2 here, so this
    // report is left to the second actor's callback, which brings it to 0.
    if (_loadingCounter <= 0) _OnAllLoadFinished();
    // Catches up on an AttachToNode made before loading finished, when there was no root to
    // attach.
    if (const Ref<Node> node = _parentNode.Lock()) AttachToNode(node);
    // Starts last, when the binders have run and the unit has its place in the world.
    if (_autoPlay && _cinemaUnit) _cinemaUnit->Play();
  } catch (const std::exception& failure) {
    // An exception ends the sequence where it was thrown; the steps after it do not run, but the
    // caller is not disturbed.
    Console::Exception::WriteLine(failure);
  }
}

void CSCinemaUnit::WaitForActor(const Handle<plugins::ClientActorController>& controller) {
  if (!controller) return;
  controller->OnActorLoaded.Add(this, &CSCinemaUnit::_OnClientActorLoaded);
  // Remembered so that OnDestroy can unsubscribe from actors that have not loaded by then.
  _awaitedActors.push_back(controller);
  ++_loadingCounter;
}

void CSCinemaUnit::_OnClientActorLoaded(plugins::ClientActorController& controller, Handle<Transform>) {
  // Keeps the unit alive through the report below, during which the manager may let go of it;
  // members are still used afterwards.
  const Ref<CSCinemaUnit> self(this);
  const Handle<plugins::ClientActorController> handle(&controller);
  if (!handle) return;
  if (--_loadingCounter <= 0) _OnAllLoadFinished();
  controller.OnActorLoaded.Remove(this, &CSCinemaUnit::_OnClientActorLoaded);
  std::erase(_awaitedActors, handle);
}

void CSCinemaUnit::_OnAllLoadFinished() { Manager().OnCinemaRealLoaded(*this); }

void CSCinemaUnit::SetCinemaController(Handle<CinemaController> controller) {
  // The old controller is released before the new one is stored, so only one reports tags here.
  // Passing null just detaches, as OnDestroy does.
  if (_cinemaController) _cinemaController->OnGotoTag.Remove(this, &CSCinemaUnit::_OnGotoTagCallback);
  _cinemaController = std::move(controller);
  if (_cinemaController) _cinemaController->OnGotoTag.Add(this, &CSCinemaUnit::_OnGotoTagCallback);
}

void CSCinemaUnit::_OnGotoTagCallback(const std::string& tag) {
  if (_luaCinemaUnit) CallMethod(_luaCinemaUnit, "onGotoTagCallback", tag);
}

void CSCinemaUnit::BuildLodNodes(const Ref<CinemaJsonData>& record) {
  if (!record || !_cinemaUnit) return;
  const std::vector<int>& renderLods = record->extend.renderLods;
  for (size_t i = 0; i < renderLods.size(); ++i) {
    const Ref<ActorNode> node = _cinemaUnit->FindActorNodeFromActorList(static_cast<int>(i));
    // The index in the list is the actor's index, and -1 leaves an actor out. For {0, -1, 3},
    // actor 0 gets the default level through the constructor, actor 1 is skipped and actor 2 gets
    // 3.
    if (!node || renderLods[i] == -1 || node->Renderers().empty()) continue;
    const Ref<LodTickableTrackNode> lod = MakeRef<LodTickableTrackNode>(node, renderLods[i]);
    lod->OnCinemaActorDestroy.Add(this, &CSCinemaUnit::_OnCinemaActorNodeDestroy);
    _actorNodeLodFlexibleRunner.AddObject(*lod);
    _lodNodes.push_back(lod);
  }
}

void CSCinemaUnit::_OnCinemaActorNodeDestroy(LodTickableTrackNode& node) {
  node.OnCinemaActorDestroy.Remove(this, &CSCinemaUnit::_OnCinemaActorNodeDestroy);
  // Taken out of the runner before the list drops its reference, so the runner does not keep a
  // node that is gone.
  _actorNodeLodFlexibleRunner.RemoveObject(node);
  std::erase(_lodNodes, Ref<LodTickableTrackNode>(&node));
}

void CSCinemaUnit::_onPrePlayFinish() {
  if (_cinemaUnit) _cinemaUnit->evtNotify().UnRegister("PrePlayFinish", {this, &CSCinemaUnit::_onPrePlayFinish});
  if (_cinemaUICamera && _cinemaUICamera->Camera()) {
    const Handle<Camera> camera = _cinemaUICamera->Camera();
    // Clearing depth alone keeps the picture already drawn, so the cutscene's UI appears on top of
    // it.
    camera->clearMode = ClearMode::Depth;
    camera->farClip = 350;
    camera->nearClip = 0.05f;
    camera->depth = 20;
    GameResolutionListener::Instance().AddAdaptBigViewCamera(camera);
    // The game's own UI camera stays off during playback; _onAftPlay switches it back on.
    if (UIManager::HasInstance())
      if (const Handle<Camera> ui = UIManager::Instance().UICamera()) ui->SetEnabled(false);
  }
  // Both loops run over copies, so a behaviour may add or remove behaviours while it handles the
  // call.
  for (const Ref<ICinemaBehaviour>& each : std::vector(_cinemaBehaviours)) each->OnCinemaPlay();
  for (const Ref<IUpdateableCinemaBehaviour>& each : std::vector(_updateableCinemaBehaviours)) each->OnCinemaPlay();
}

void CSCinemaUnit::_onAftPlay() {
  if (_cinemaUnit) _cinemaUnit->evtNotify().UnRegister("AftPlay", {this, &CSCinemaUnit::_onAftPlay});
  // The behaviours hear of the end while the cameras are still set up for the cutscene; the game's
  // UI returns after that.
  for (const Ref<ICinemaBehaviour>& each : std::vector(_cinemaBehaviours)) each->OnCinemaPlayEnd();
  for (const Ref<IUpdateableCinemaBehaviour>& each : std::vector(_updateableCinemaBehaviours)) each->OnCinemaPlayEnd();
  if (_cinemaUICamera && _cinemaUICamera->Camera()) {
    if (UIManager::HasInstance())
      if (const Handle<Camera> ui = UIManager::Instance().UICamera()) ui->SetEnabled(true);
    GameResolutionListener::Instance().RemoveAdaptBigViewCamera(_cinemaUICamera->Camera());
  }
}

void CSCinemaUnit::OnDestroy() {
  // Holds the unit until the end of the method, as the manager may drop its own reference in
  // OnCinemaDestroyed.
  const Ref<CSCinemaUnit> self(this);
  // The list is emptied before the walk, so a nested call finds no nodes to remove twice.
  for (const Ref<LodTickableTrackNode>& node : std::exchange(_lodNodes, {})) {
    node->OnCinemaActorDestroy.Remove(this, &CSCinemaUnit::_OnCinemaActorNodeDestroy);
    _actorNodeLodFlexibleRunner.RemoveObject(*node);
  }
  SetCinemaController(nullptr);
  for (const Handle<plugins::ClientActorController>& actor : std::exchange(_awaitedActors, {}))
    if (actor) actor->OnActorLoaded.Remove(this, &CSCinemaUnit::_OnClientActorLoaded);
  if (_cinemaUnit) {
    CinemaBehaviourManager::Inst().Remove(Weak<CinemaUnit>(_cinemaUnit));
    EventNotify& notify = _cinemaUnit->evtNotify();
    notify.UnRegister("PrePlayFinish", {this, &CSCinemaUnit::_onPrePlayFinish});
    notify.UnRegister("AftPlay", {this, &CSCinemaUnit::_onAftPlay});
  }
  // The manager is told while the behaviours still exist; they are destroyed just after.
  Manager().OnCinemaDestroyed(*this);
  for (const Ref<ICinemaBehaviour>& each : std::exchange(_cinemaBehaviours, {})) each->Destroy();
  for (const Ref<IUpdateableCinemaBehaviour>& each : std::exchange(_updateableCinemaBehaviours, {})) each->Destroy();
  if (!_luaHandlerList.empty()) {
    const std::vector<ScriptTable> handlers = std::exchange(_luaHandlerList, {});
    // The script handlers are handed over as one list, already moved out of the member, so a
    // second OnDestroy does not send them again.
    CallModule(Manager().LuaBridge(), "removeList", handlers);
  }
  _luaCinemaUnit.Reset();
  _isLoading = false;
  // Raised last, so listeners see a unit whose lists are empty and whose script table is released.
  OnDestroyed.Raise(*this);
}

void CSCinemaUnit::AttachToNode(const Ref<Node>& node) {
  if (!node) return;
  // Stored even when nothing can be attached yet, so OnLoaded can do it later. The reference is
  // weak and does not keep the node alive.
  _parentNode = node;
  if (IsLoaded() && RealRoot()) node->AttachChild(RealRoot());
}

void CSCinemaUnit::SetPosAndRota(Vec3 position, Quat rotation) {
  // Moves the topmost object, so everything above and below the player's root goes along; without
  // a root the call does nothing.
  if (const Handle<Transform> root = RealRoot()) {
    root->SetPosition(position);
    root->SetRotation(rotation);
  }
}

Handle<Transform> CSCinemaUnit::GetActorTransformFromActorName(std::string_view actorName) const {
  if (!_cinemaUnit) return nullptr;
  for (const Ref<ActorNode>& node : _cinemaUnit->actorNodeList())
    if (node && node->name() == actorName) return node->transform();
  return nullptr;
}

bool CSCinemaUnit::IsWaitLoaderListEmpty() const { return !_cinemaUnit || _cinemaUnit->IsWaitLoaderListEmpty(); }

float CSCinemaUnit::GetLodDistance() const { return DistanceAt(_lodDistances); }

bool CSCinemaUnit::IsLodCanVisible(const Handle<Transform>& parent) {
  _lodVisible = CanBeSeen(GetLodDistance(), parent);
  return _lodVisible;
}

bool CSCinemaUnit::IsLodCanVisible_Static(const Handle<Transform>& parent, std::string_view name) {
  if (!Engine::IsPlaying()) return false;
  const CinemaListJsonData::Data* entry = Manager().FindEntry(name);
  // Cleared first, so a name without an entry does not inherit the previous caller's distances; it
  // ends up with -1 and counts as visible.
  _staticLodDistances.clear();
  if (entry) Manager().TryGetLodDistance(entry->id, _staticLodDistances);
  return CanBeSeen(DistanceAt(_staticLodDistances), parent);
}

void CSCinemaUnit::OnResolutionChanged(int, int) {
  // The new size is not used; the first camera behaviour found is reset and the search stops
  // there.
  for (const Ref<IUpdateableCinemaBehaviour>& each : _updateableCinemaBehaviours)
    if (const auto camera = dynamic_cast<handlers::CinemaCameraBehaviour*>(each.Get())) return camera->OnResetCamera();
}

void CSCinemaUnit::Tick(float deltaTime) {
  const Ref<CSCinemaUnit> self(this);
  // When the player's Update returns false, the behaviours are not updated in that tick.
  if (!_cinemaUnit || !_cinemaUnit->Update(deltaTime)) return;
  for (const Ref<IUpdateableCinemaBehaviour>& each : std::vector(_updateableCinemaBehaviours)) each->Update(deltaTime);
}

void CSCinemaUnit::TickSlow(float deltaTime) { _actorNodeLodFlexibleRunner.Tick(deltaTime); }

void DescribeCinemaUnitHandle(reflect::Registry& types) {
  // The handler bases are described with the handlers.
  using U = CSCinemaUnit;
  // AttachToNode is offered to scripts under two names, and AutoPlay can only be written, so its
  // getter is a fixed false.
  types.Class<U>("CSCinemaUnit")
      .Constructor<std::string, ScriptTable>()
      .Field("OnDestroyed", &U::OnDestroyed)
      .Method("Load",
              [](U& self, const std::string& path, const Callback<void(std::string)>& loaded) {
                return self.Load(path, Callback<void(const CinemaLoadRes&)>(&self, [loaded](const CinemaLoadRes& res) {
                                   if (loaded) loaded(res.error);
                                 }));
              })
      .Method("Play", &U::Play, Defaults(false))
      .Method("Finish", &U::Finish)
      .Method("Destroy", &U::Destroy)
      .Method("AutoDestroy", &U::AutoDestroy)
      .Method("GotoTag", &U::GotoTag)
      .Method("Restart", &U::Restart)
      .Method("Reset", &U::Reset)
      .Method("AddCinemaEvent", &U::AddCinemaEvent)
      .Method("RemoveCinemaEvent", &U::RemoveCinemaEvent)
      .Method("SetCinemaHighSpeedPlay", &U::SetCinemaHighSpeedPlay)
      .Method("OnLoaded", &U::OnLoaded)
      .Method("OnDestroy", &U::OnDestroy)
      .Method("AttachToNode", &U::AttachToNode)
      .Method("AttachToMovableObject", &U::AttachToNode)
      .Method("SetPosAndRota", &U::SetPosAndRota)
      .Method("GetActorTransformFromActorName", &U::GetActorTransformFromActorName)
      .Method("IsWaitLoaderListEmpty", &U::IsWaitLoaderListEmpty)
      .Method("GetLodDistance", &U::GetLodDistance)
      .Method("IsLodCanVisible", &U::IsLodCanVisible)
      .Method("OnResolutionChanged", &U::OnResolutionChanged)
      .Method("Tick", &U::Tick)
      .Method("TickSlow", &U::TickSlow)
      .Method("TickVerySlow", &U::TickVerySlow)
      .Property("Name", &U::Name)
      .Property("Unit", &U::Unit)
      .Property("Anchor", &U::Anchor)
      .Property("RealRoot", &U::RealRoot)
      .Property("IsLoading", &U::IsLoading)
      .Property("IsLoaded", &U::IsLoaded)
      .Property("CinemaType", &U::GetCinemaType)
      .Property("LodVisible", &U::LodVisible)
      .Property("LuaCinemaUnit", &U::LuaCinemaUnit)
      // `TryGetBehaviure` takes a C++ type, which scripts cannot name.
      .Property(
          "AutoPlay", [](const U&) { return false; }, &U::SetAutoPlay, reflect::kWriteOnly);
}

}  // namespace quorvel::cinema
