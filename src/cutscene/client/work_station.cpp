/*
 * Turns the extend data of cutscene records into works and runs them for players. Init stores the
 * works by cutscene path: material works start from StartWorkByRealLoaded, operation works wait
 * for OnEvent. A started work goes into a per-player set, and those in the updatable map get
 * OnUpdate until StopWork or Release. The sets share the work objects made in Init, so two players
 * of one cutscene use the same work, and its fields hold what the latest DoWork put there.
 */
#include "cutscene/client/work_station.h"

#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema {

void MaterialParameterWork::DoWork(CinemaUnit& player) {
  if (!_data || !player.root()) return;
  const CinemaExternDataMaterial& data = _data->data;
  const Handle<Transform> target = player.root()->Find(data.targetPath);
  if (!target) return;
  // Works start once the cutscene has loaded, while its root is still hidden, so what counts is whether a renderer
  // is switched on below the target, not whether it shows yet.
  const auto onBelowTarget = [&](const Handle<Renderer>& renderer) {
    // Climbs from the renderer to the target and gives up at the first object that is switched
    // off. With target Body and a renderer at Body/Arm/Hand, an inactive Arm answers false. The
    // target's own switch counts too, as it is tested before the comparison, but nothing above the
    // target is looked at.
    for (Handle<Transform> at = renderer->GetTransform(); at; at = at->Parent()) {
      if (!at->GetSceneObject()->ActiveSelf()) return false;
      if (at == target) return true;
    }
    return false;
  };
  std::vector<Handle<Renderer>> renderers;
  for (const Handle<Renderer>& renderer : target->GetSceneObject()->GetComponentsInChildren<Renderer>(true))
    if (onBelowTarget(renderer)) renderers.push_back(renderer);
  if (renderers.empty()) return;
  for (const auto& color : data.colorList) color.ApplyProperty(renderers);
  for (const auto& number : data.floatList) number.ApplyProperty(renderers);
}

void MaterialParameterWork::OnResetWithName(CinemaUnit& player, std::string_view fullName) {
  if (_data && _data->data.targetPath == fullName) DoWork(player);
}

// Only binds the work to the player's controller and copies the data; no jump is timed until
// StartOperation or StopOperation is called. Without a controller TryGet hands back null, which
// replaces the one of an earlier player and keeps OnUpdate idle.
void OperationParameterWork::DoWork(CinemaUnit& player) {
  Handle<CinemaController> controller;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(&player), controller);
  _controller = controller;
  if (_data) _currentOptData = _data->data;
}

bool OperationParameterWork::IsCanOperation(int type) const {
  return _currentOptData && _currentOptData->_optType == type;
}

// At most one jump is pending. A start after a stop flips the state back, so OnUpdate reads the
// start timer and the end jump no longer comes.
void OperationParameterWork::StartOperation(int type) {
  if (!IsCanOperation(type)) return;
  _currentOptStartTimer.Redefine(_currentOptData->startDelay);
  _currentOptUpdateable = true;
  _currentOptIsStopState = false;
}

void OperationParameterWork::StopOperation(int) {
  if (!_currentOptData) return;
  _currentOptStopTimer.Redefine(_currentOptData->endDelay);
  _currentOptUpdateable = true;
  _currentOptIsStopState = true;
}

int OperationParameterWork::OperationType() const { return _currentOptData ? _currentOptData->_optType : -1; }

void OperationParameterWork::OnUpdate(float deltaTime) {
  if (!_controller || !_currentOptUpdateable || !_currentOptData) return;
  Timer& timer = _currentOptIsStopState ? _currentOptStopTimer : _currentOptStartTimer;
  if (!timer.Increase(deltaTime)) return;
  // Cleared before the jump, so each request jumps once and a new request made during the jump is
  // kept.
  _currentOptUpdateable = false;
  const bool atEnd = _currentOptIsStopState;
  // Tag and frame are copied because the jump may stop this work, and OnStop clears
  // _currentOptData.
  const std::string tag = atEnd ? _currentOptData->endGotoTag : _currentOptData->startGotoTag;
  const int frame = atEnd ? _currentOptData->endGotoFrame : _currentOptData->startGotoFrame;
  // The tag wins over the frame. An empty tag with frame 120 sets frame 120, a tag "loop" with
  // frame 120 runs GotoTag, and an empty tag with frame -1 jumps nowhere.
  if (tag.empty()) {
    if (frame >= 0) _controller->SetGotoFrame(frame);
  } else if (const Ref<CinemaUnit> player = _controller->cinemaUnit()) {
    player->cmdParse().ExeCmd("GotoTag", {reflect::Value(tag)});
  }
}

void OperationParameterWork::OnStop() {
  _currentOptData.reset();
  _currentOptStartTimer = {};
  _currentOptStopTimer = {};
  _currentOptUpdateable = false;
  _currentOptIsStopState = false;
}

void CinemaWorkStation::Init(std::span<const CinemaListJsonData::Data> entries,
                             std::span<const Ref<CinemaJsonData>> records) {
  if (entries.size() != records.size()) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!records[i]) continue;
    const CinemaExtendJsonData& extend = records[i]->extend;
    if (!extend.materials.empty()) {
      Works works;
      for (const auto& material : extend.materials) works.push_back(MakeRef<MaterialParameterWork>(material));
      _staticLoadedWorks.Set(entries[i].path, std::move(works));
    }
    if (!extend.operations.empty()) {
      Works works;
      for (const auto& operation : extend.operations) works.push_back(MakeRef<OperationParameterWork>(operation));
      _staticWaitEventWorks.Set(entries[i].path, std::move(works));
    }
  }
}

// Must run before a set is fetched, since it may remove the sets at this address. If a unit went
// without StopWork and a new one lies at the same address, Lock gives null for the old one, which
// differs from the new, and both old sets are dropped.
void CinemaWorkStation::Track(const Ref<CinemaUnit>& player) {
  // The sets of a player that went without stopping its works are not the new one's. Their works may run for
  // other players by now, so they are only dropped.
  if (const Weak<CinemaUnit>* known = _players.Find(player.Get()); known && known->Lock() != player) {
    _workingList.Remove(player.Get());
    _updatableWorkingList.Remove(player.Get());
  }
  _players.Set(player.Get(), player);
}

void CinemaWorkStation::StartWorkByRealLoaded(const std::string& name, const Ref<CinemaUnit>& player) {
  const Works* works = _staticLoadedWorks.Find(name);
  if (!player || !works) return;
  Track(player);
  WorkSet& set = _workingList[player.Get()];
  // A second load of the same player starts from an empty set, so its works run again but are
  // listed once.
  set.clear();
  for (const Ref<ICinemaWork>& work : std::vector(*works)) {
    work->DoWork(*player);
    set.push_back(work);
  }
}

void CinemaWorkStation::OnEvent(const Ref<CSCinemaUnit>& unit, CinemaWorkType type, const Started& callback) {
  if (!unit || !unit->Unit()) return;
  const Works* works = _staticWaitEventWorks.Find(unit->Name());
  if (!works) return;
  const Ref<CinemaUnit> player = unit->Unit();
  for (const Ref<ICinemaWork>& work : std::vector(*works)) {
    if (work->WorkType() != type) continue;
    Track(player);
    WorkSet& set = (work->IsUpdatable() ? _updatableWorkingList : _workingList)[player.Get()];
    // A work already in the set is neither run nor reported again, so a repeated event leaves its
    // timers alone.
    if ((std::ranges::find(set, work) != std::ranges::end(set))) continue;
    work->DoWork(*player);
    // Listed before the callback, so that a StopWork called from there finds the work.
    set.push_back(work);
    if (callback) callback(unit, work);
  }
}

void CinemaWorkStation::ResetWorks(const Ref<CinemaUnit>& player, std::string_view fullName) {
  if (!player) return;
  for (auto* list : {&_workingList, &_updatableWorkingList})
    if (const WorkSet* set = list->Find(player.Get()))
      for (const Ref<ICinemaWork>& work : WorkSet(*set)) work->OnResetWithName(*player, fullName);
}

void CinemaWorkStation::Update(float deltaTime) {
  // A jump may destroy the unit and stop its works.
  for (const WorkSet& set : _updatableWorkingList.Values())
    for (const Ref<ICinemaWork>& work : set) work->OnUpdate(deltaTime);
}

void CinemaWorkStation::StopWork(const Ref<CinemaUnit>& player) {
  if (!player) return;
  for (auto* list : {&_workingList, &_updatableWorkingList})
    if (std::optional<WorkSet> set = list->Take(player.Get()))
      for (const Ref<ICinemaWork>& work : *set) work->OnStop();
  _players.Remove(player.Get());
}

// Disposes through the lists from Init; the working sets were filled from them, so they are only
// cleared.
void CinemaWorkStation::Release() {
  for (auto* works : {&_staticLoadedWorks, &_staticWaitEventWorks})
    for (const Works& list : works->Values())
      for (const Ref<ICinemaWork>& work : list) work->Dispose();
  _staticLoadedWorks.Clear();
  _staticWaitEventWorks.Clear();
  _workingList.Clear();
  _updatableWorkingList.Clear();
  _players.Clear();
}

void DescribeCinemaWorkStation(reflect::Registry& types) {
  types.Enum<CinemaWorkType::MaterialProp, CinemaWorkType::Operation>("CinemaWorkType");
  types.Class<ICinemaWork>("ICinemaWork")
      .Property("WorkType", &ICinemaWork::WorkType)
      .Property("IsUpdatable", &ICinemaWork::IsUpdatable);
  types.Class<OperationParameterWork, ICinemaWork>("OperationParameterWork")
      .Method("IsCanOperation", &OperationParameterWork::IsCanOperation)
      .Method("StartOperation", &OperationParameterWork::StartOperation)
      .Method("StopOperation", &OperationParameterWork::StopOperation)
      .Property("OperationType", &OperationParameterWork::OperationType);
  types.Class<MaterialParameterWork, ICinemaWork>("MaterialParameterWork");
  types.Class<CinemaWorkStation>("CinemaWorkStation")
      .Method("OnEvent", &CinemaWorkStation::OnEvent)
      .Method("ResetWorks", &CinemaWorkStation::ResetWorks);
}

}  // namespace quorvel::cinema
