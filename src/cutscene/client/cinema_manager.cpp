/*
 * Loads the cutscene lists and rules, links the native side to the scripts' manager object and
 * drives every loaded unit. `Init` reads the lists, then the day-phase tables from a script
 * module, and hands the lists and records to the work station and the scripts. Requests to load or
 * finish a cutscene go out to the scripts' object, and the units come back through the
 * `OnCinema...` calls, which put them into the runner that `Tick` drives. Lookups by name or id
 * all go through the list, whose order the records share. `Release` undoes this and allows a new
 * full `Init`.
 */
#include "cutscene/client/cinema_manager.h"

#include <cmath>

#include "core/scripting/script_manager.h"
#include "cutscene/client/proxies/actor_proxy.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/client/proxies/client_proxies.h"
#include "cutscene/client/res_loader.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/client/scripting/script_modules.h"
#include "cutscene/client/test_harness.h"
#include "cutscene/client/work_station.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/register.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/persistence.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "graphics/game_quality_setting.h"
#include "scene/game_scene.h"
#include "stage/records/stage_cinemas.h"

namespace quorvel::cinema {
namespace {

constexpr std::string_view kNoPath = "====================animPath is null, please check it=======================";

/// A decimal text, or a whole number; 0 for anything else.
int ParseWhole(const reflect::Value& value) {
  if (const std::string* text = value.TryGet<std::string>()) return text::TryParse<int32_t>(*text).value_or(0);
  if (value.IsNone()) return 0;
  try {
    const double number = value.As<double>();
    // 3.0 gives 3 but 3.5 gives 0. The range is tested before the cast, because converting a
    // double that does not fit an int is undefined; NaN fails the comparisons and gives 0 too.
    return number == std::floor(number) && number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0;
  } catch (const Failure&) {
    return 0;
  }
}

/// A day phase: a number is cut to its whole part, a decimal text parsed; 0 for anything else.
int PhaseOf(const reflect::Value& value) {
  if (value.IsNone() || value.TryGet<std::string>()) return ParseWhole(value);
  try {
    const double number = value.As<double>();
    // 3.7 becomes 3 and 0.5 becomes 0. A 0 matters later: `GetTimeIntervalSatisiedCinemaName`
    // takes it for every phase.
    return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0;
  } catch (const Failure&) {
    return 0;
  }
}

// None both for a value of another kind and for an empty table reference, so that the table
// builders can skip a malformed record and go on with the next.
std::optional<ScriptTable> TableOf(const reflect::Value& value) {
  if (const ScriptTable* table = value.TryGet<ScriptTable>(); table && *table) return *table;
  return std::nullopt;
}

// The two messages tell a file that is missing from one that is there but yields no list.
template <class T>
T ReadList(std::string_view path) {
  if (!Persistence::JsonPersistence::Exists(path)) Fail("cannot find {}", path);
  std::optional<T> read = Persistence::JsonPersistence::Load<T>(path);
  if (!read) Fail("cannot read {}", path);
  return std::move(*read);
}

}  // namespace

// The three helpers exist from construction on, so `Tick` and `Release` can call them whether or
// not `Init` has run.
CinemaManager::CinemaManager()
    : _clientProxy(MakeRef<ClientCinemaProxy>()),
      _workStation(MakeRef<CinemaWorkStation>()),
      _cinemaLuaBridge(MakeRef<CinemaLuaBridge>()) {}

CinemaManager::~CinemaManager() = default;

int CinemaManager::QualityLevel() { return GameQualitySetting::profileLevel(); }

ScriptTable CinemaManager::Init(bool inEditorMode) {
  _inited = true;
  // The test is on the scripts' object and not on `_inited`: after a call without a Lua state, or
  // one that failed, the next call runs the whole set-up again. When it returns here,
  // `inEditorMode` is ignored.
  if (_luaCinemaManager) return _luaCinemaManager;
  GameResolutionListener& resolution = GameResolutionListener::Instance();
  // Removing before adding leaves a single subscription when the set-up runs more than once;
  // otherwise each event would arrive once for every run.
  resolution.OnGameResolutionChanged.Remove(this, &CinemaManager::_OnResolutionChanged);
  resolution.OnGameResolutionChanged.Add(this, &CinemaManager::_OnResolutionChanged);
  ClientAnimationButton::FirePlayAnimation.Remove(this, &CinemaManager::Load);
  ClientAnimationButton::FirePlayAnimation.Add(this, &CinemaManager::Load);
  CinemaUnit::SetClientRT(_clientProxy);
  // The plug-ins and the handlers that serve them are installed once per process.
  InstallCutscenePlugins();
  InstallCinemaHandlers();
  InstallCinemaTestHarness();
  _clientProxy->Init();
  plugins::ClientActorHelper::Init(_clientProxy->actorProxy());

  // Whatever an earlier set-up left, also one that failed half-way, is read afresh.
  ClearTables();
  _cinemaListData = ReadList<CinemaListJsonData>(CinemaListJsonData::kPath);
  // The records get the same length and order as the list, because `TryGetCinemaData` uses an
  // entry's position in the list as the index of its record.
  _cinemaDatas.assign(_cinemaListData.cinema_list.size(), nullptr);
  _qualityList = ReadList<CinemaQualityJsonData>(CinemaQualityJsonData::kPath).quality_list;
  for (const CinemaQualityJsonData::Data& quality : _qualityList)
    _cinemaLodQualityDict.Set(quality.id, quality.distances);
  for (size_t i = 0; i < _cinemaListData.cinema_list.size(); ++i) {
    const CinemaListJsonData::Data& entry = _cinemaListData.cinema_list[i];
    const std::string file = PathTools::Combine("cinema", entry.path, true) + ".json";
    _cinemaDatas[i] = CinemaJsonData::LoadData(entry.type, file);
  }
  BuildReferenceTable();
  BuildTimeIntervalTable();
  // The work station and the scripts receive the lists, so both steps must come after the loading
  // above.
  _workStation->Init(_cinemaListData.cinema_list, _cinemaDatas);
  if (ScriptManager::Instance().Lua()) {
    const ScriptTable module = RequireScriptModule(kLuaManagerModule);
    _luaCinemaManager = AskModule<ScriptTable>(module, "new", {}, _cinemaListData.cinema_list, _qualityList,
                                               _cinemaDatas, _workStation, QualityLevel());
  }
  // The scene is made here when there is none yet, so that the stages loaded after this still reach the scripts.
  if (!std::exchange(_subscribed, true))
    GameScene::Instance().onPrepareStageStaticCinema.Add(this, &CinemaManager::_OnPrepareStageStaticCinema);
  _inEditorMode = inEditorMode;
  return _luaCinemaManager;
}

// Empties only what `Init` reads; units and proxies are untouched. Entry pointers handed out by
// `FindEntry` or `TryGetCinemaData` point into the list and must not be used after this.
void CinemaManager::ClearTables() {
  _cinemaListData = {};
  _cinemaDatas.clear();
  _qualityList.clear();
  _cinemaLodQualityDict.Clear();
  _animTimeIntervalDic.Clear();
  _animIdReferenceDic.Clear();
}

// Maps each cutscene id to its day-phase group. Script tables count from 1, hence the loop bounds;
// records without a positive id and group are skipped.
void CinemaManager::BuildReferenceTable() {
  const ScriptTable module = RequireScriptModule(kTimeIntervalModule);
  const ScriptTable table = AskModule<ScriptTable>(module, "GetAnimTimeIntervalReferenceTable", {});
  if (!table) return;
  for (int k = 1; k <= table.Length(); ++k) {
    const std::optional<ScriptTable> item = TableOf(table.Get(k));
    if (!item) continue;
    const int id = ParseWhole(item->Get("anim_id"));
    const int group = ParseWhole(item->Get("anim_time_interval_group_id"));
    if (id <= 0 || group <= 0) continue;
    // `TryAdd` refuses an id that is already there, so a second record for a cutscene ends the
    // set-up with a failure, even when it names the same group.
    if (!_animIdReferenceDic.TryAdd(id, group)) Fail("cutscene {} is in two day-phase groups", id);
  }
}

// Fills a map from group to cutscene id to the phases in which that cutscene may play. A group
// comes in here even if no cutscene refers to it, since the references are kept in the other
// table.
void CinemaManager::BuildTimeIntervalTable() {
  const ScriptTable module = RequireScriptModule(kTimeIntervalModule);
  const ScriptTable table = AskModule<ScriptTable>(module, "GetAnimTimeIntervalTable", {});
  if (!table || table.Length() == 0) return;
  for (int k = 1; k <= table.Length(); ++k) {
    const std::optional<ScriptTable> groupRecord = TableOf(table.Get(k));
    if (!groupRecord) continue;
    // A group or cutscene id that cannot be read becomes 0 and is stored under 0. The lookups ask
    // only for positive groups and pass over ids that are not positive, so such records have no
    // effect.
    const int group = ParseWhole(groupRecord->Get("anim_time_interval_group_id"));
    const std::optional<ScriptTable> cinemas = TableOf(groupRecord->Get("anim_time_interval_info"));
    if (!cinemas) continue;
    for (int c = 1; c <= cinemas->Length(); ++c) {
      const std::optional<ScriptTable> record = TableOf(cinemas->Get(c));
      if (!record) continue;
      const int id = ParseWhole(record->Get("anim_id"));
      const std::optional<ScriptTable> phases = TableOf(record->Get("effective_time_interval"));
      if (!phases) continue;
      std::vector<int> list;
      for (int p = 1; p <= phases->Length(); ++p) list.push_back(PhaseOf(phases->Get(p)));
      // The group is created when its first cutscene arrives. Of several records for one cutscene
      // in a group, the first keeps its phases and the later ones are dropped without a message.
      _animTimeIntervalDic[group].TryAdd(id, std::move(list));
    }
  }
}

// The resolution and stage events are unsubscribed before anything is torn down, so that neither
// reaches a manager that is half released.
void CinemaManager::Release() {
  GameResolutionListener::Instance().OnGameResolutionChanged.Remove(this, &CinemaManager::_OnResolutionChanged);
  // `Instance` would make a scene just to unsubscribe from it, so the scene is asked for only if
  // there is one.
  if (std::exchange(_subscribed, false) && GameScene::HasInstance())
    GameScene::Instance().onPrepareStageStaticCinema.Remove(this, &CinemaManager::_OnPrepareStageStaticCinema);
  _cinemaLuaBridge->Release();
  plugins::ClientActorHelper::Release();
  _workStation->Release();
  _clientProxy->Release();
  if (_luaCinemaManager) {
    CallMethod(_luaCinemaManager, "release");
    // An empty reference here is what makes the next `Init` run in full instead of returning
    // early.
    _luaCinemaManager.Reset();
  }
  _luaActorController.Reset();
  _unitTickableRunner.RemoveAllObjects();
  ClientAnimationButton::FirePlayAnimation.Remove(this, &CinemaManager::Load);
  ClearTables();
  _inited = false;
}

void CinemaManager::Tick(float deltaTime) {
  _clientProxy->Update(deltaTime);
  _workStation->Update(deltaTime);
  _unitTickableRunner.Tick(deltaTime);
  _cinemaLuaBridge->Update(deltaTime);
}

void CinemaManager::FixedUpdate(float fixedDeltaTime) { _clientProxy->FixedUpdate(fixedDeltaTime); }

// Searches from the front, so the first of several entries with the same name wins. The pointer
// goes into the manager's own list; the caller must not keep it beyond the next `Release` or full
// `Init`.
const CinemaListJsonData::Data* CinemaManager::FindEntry(std::string_view name) const {
  for (const CinemaListJsonData::Data& entry : _cinemaListData.cinema_list)
    if (entry.path == name) return &entry;
  return nullptr;
}

const CinemaListJsonData::Data* CinemaManager::FindEntry(int id) const {
  for (const CinemaListJsonData::Data& entry : _cinemaListData.cinema_list)
    if (entry.id == id) return &entry;
  return nullptr;
}

bool CinemaManager::TryGetCinemaData(std::string_view name, const CinemaListJsonData::Data*& entry,
                                     Ref<CinemaJsonData>& record) const {
  entry = FindEntry(name);
  // The entry's distance from the start of the list is its index: the third entry gives 2 and so
  // the third record. The size check yields no record when the records are fewer than the entries.
  const size_t index = entry ? entry - _cinemaListData.cinema_list.data() : 0;
  record = entry && index < _cinemaDatas.size() ? _cinemaDatas[index] : nullptr;
  return entry != nullptr;
}

bool CinemaManager::TryGetCinemaData(int id, const CinemaListJsonData::Data*& entry,
                                     Ref<CinemaJsonData>& record) const {
  entry = FindEntry(id);
  const size_t index = entry ? entry - _cinemaListData.cinema_list.data() : 0;
  // A true result promises only the entry; the record may still be none.
  record = entry && index < _cinemaDatas.size() ? _cinemaDatas[index] : nullptr;
  return entry != nullptr;
}

// The distances are copied, so the caller may keep them; an unknown id empties whatever
// `distances` held.
bool CinemaManager::TryGetLodDistance(int id, std::vector<float>& distances) const {
  const std::vector<float>* found = _cinemaLodQualityDict.Find(id);
  distances = found ? *found : std::vector<float>();
  return found != nullptr;
}

int CinemaManager::GetCinemaTimeIntervalGroupId(std::string_view name) const {
  if (name.empty()) return 0;
  const CinemaListJsonData::Data* entry = FindEntry(name);
  // Goes from the name to the id through the list and from the id to the group through the
  // reference table, so a miss at either step ends in 0.
  return entry ? _animIdReferenceDic.GetOr(entry->id, 0) : 0;
}

// Only a cutscene with a group and with phases of its own is restricted. With the phases 2 and 3,
// phase 2 is allowed and phase 1 is not; a cutscene that is not in the list is allowed in every
// phase.
bool CinemaManager::IsTimeIntervalLegal(int phase, std::string_view name) const {
  const CinemaListJsonData::Data* entry = name.empty() ? nullptr : FindEntry(name);
  const int id = entry ? entry->id : 0;
  const int group = GetCinemaTimeIntervalGroupId(name);
  if (id <= 0 || group <= 0) return true;
  const auto* cinemas = _animTimeIntervalDic.Find(group);
  const std::vector<int>* phases = cinemas ? cinemas->Find(id) : nullptr;
  if (!phases || phases->empty()) return true;
  return (std::ranges::find(*phases, phase) != std::ranges::end(*phases));
}

std::optional<std::string> CinemaManager::GetTimeIntervalSatisiedCinemaName(int phase, std::string_view name) const {
  const int group = GetCinemaTimeIntervalGroupId(name);
  const auto* cinemas = group > 0 ? _animTimeIntervalDic.Find(group) : nullptr;
  if (!cinemas) return std::nullopt;
  // The named cutscene is itself part of its group and can be the answer. If the group holds one
  // cutscene with the phases 1 and 2, then one with 3, phase 3 gives the second.
  for (const auto& [id, phases] : *cinemas) {
    // 0 stands for every phase here, and only here.
    const bool matches = std::ranges::any_of(phases, [&](int each) { return each == phase || each == 0; });
    if (!matches || id <= 0) continue;
    const CinemaListJsonData::Data* entry = FindEntry(id);
    // The first match settles the answer: if its id is not in the list the result is none, and
    // later cutscenes of the group are not tried.
    return entry ? std::optional(entry->path) : std::nullopt;
  }
  return std::nullopt;
}

void CinemaManager::Load(std::string_view animPath) {
  if (animPath.empty()) {
    Console::Error::WriteLine(kNoPath);
    return;
  }
  // `Init` subscribes this to `FirePlayAnimation` before the scripts' object is made, and without
  // a Lua state there is none at all, so a request can arrive with nobody to take it and is then
  // dropped.
  if (_luaCinemaManager) CallMethod(_luaCinemaManager, "load", animPath);
}

ScriptTable CinemaManager::LoadAnim(std::string_view animPath, bool autoPlay, bool autoDestroy) {
  if (animPath.empty()) {
    Console::Error::WriteLine(kNoPath);
    return {};
  }
  return AskMethod<ScriptTable>(_luaCinemaManager, "load", {}, animPath, autoPlay, autoDestroy);
}

void CinemaManager::Finish(std::string_view animPath) {
  if (animPath.empty()) {
    Console::Error::WriteLine(kNoPath);
    return;
  }
  CallMethod(_luaCinemaManager, "finish", animPath);
}

void CinemaManager::OnQualityLevelChanged() { CallMethod(_luaCinemaManager, "setQualityLevel", QualityLevel()); }
void CinemaManager::LoadNeedCacheCinemaRes() { _clientProxy->LoadNeedCacheCinemaRes(); }
void CinemaManager::AllowCacheCinemaRes(bool allow) { _clientProxy->AllowCacheCinemaRes(allow); }
void CinemaManager::AllowPostBlackGradually(bool allow) { ClientCinemaUIProxy::ALLOW_POST_BLACK_GRADUALLY = allow; }

// From here on `Tick` drives the unit and resolution changes reach it, until `OnCinemaDestroyed`
// takes it out again.
void CinemaManager::OnCinemaLoaded(CSCinemaUnit& unit) { _unitTickableRunner.AddObject(unit); }

void CinemaManager::OnCinemaRealLoaded(CSCinemaUnit& unit) {
  _workStation->StartWorkByRealLoaded(unit.Name(), unit.Unit());
}

void CinemaManager::OnCinemaDestroyed(CSCinemaUnit& unit) {
  // The work station stops its work on the unit before the runner is told to drop it.
  _workStation->StopWork(unit.Unit());
  _unitTickableRunner.RemoveObject(unit);
}

bool CinemaManager::HasUnit(CSCinemaUnit& unit) {
  const std::vector<Ref<ITickable>>& units = _unitTickableRunner.GetEnumeratorTemperory();
  return std::ranges::find(units, Ref<ITickable>(&unit)) != units.end();
}

void CinemaManager::OnClientActorLoaded(const Handle<plugins::MBCinemaBehaviour>& controller,
                                        const Handle<Transform>&) {
  // The controller tells which unit it belongs to and under which name its works are reset. An
  // empty handle is ignored, and the transform is not needed.
  if (controller) _workStation->ResetWorks(controller->cinemaUnit(), controller->FullName());
}

ScriptTable CinemaManager::LuaBridge() const { return _cinemaLuaBridge->Bridge(); }

ScriptTable CinemaManager::LuaActorController() {
  // The module is kept after the first request; `Release` drops it, so the first use after that
  // requires it again.
  if (!_luaActorController) _luaActorController = RequireScriptModule(kLuaActorControllerModule);
  return _luaActorController;
}

Ref<plugins::IActorProxy> CinemaManager::ActorProxy() const { return _clientProxy->actorProxy(); }
Ref<ClientCinemaResLoader> CinemaManager::CinemaResLoader() const { return _clientProxy->ResLoader(); }

void CinemaManager::_OnResolutionChanged(int width, int height) {
  // The loop runs over a copy because a unit's handler may load or destroy units and so change the
  // runner's own list in the middle of the loop. The copied references also keep each unit alive
  // until the loop ends. The cast is needed as the runner knows its objects only as `ITickable`.
  for (const Ref<ITickable>& each : std::vector(_unitTickableRunner.GetEnumeratorTemperory()))
    if (const auto unit = dynamic_cast<CSCinemaUnit*>(each.Get())) unit->OnResolutionChanged(width, height);
}

// Passes the static cutscenes of a stage on to the scripts, which do the preparing; nothing of
// them is kept here.
void CinemaManager::_OnPrepareStageStaticCinema(const std::vector<Ref<StaticCinemaConfig>>& configs) {
  CallMethod(_luaCinemaManager, "prepareSceneStaticCinemas", configs);
}

// Sets the manager up with the editor flag off. Like `Init` itself, it returns the existing object
// when there is one.
ScriptTable CSCinemaManagerAdapter::InitCinemaManager() { return CinemaManager::Instance().Init(false); }
void CSCinemaManagerAdapter::ReleaseCinemaManager() { CinemaManager::Instance().Release(); }
void CSCinemaManagerAdapter::LoadNeedCacheCinemaRes() { CinemaManager::Instance().LoadNeedCacheCinemaRes(); }
void CSCinemaManagerAdapter::SetCacheCinemaResEnable(bool enable) {
  CinemaManager::Instance().AllowCacheCinemaRes(enable);
}
void CSCinemaManagerAdapter::SetAllowPostBlackGraduallyEnable(bool enable) {
  CinemaManager::AllowPostBlackGradually(enable);
}
void CSCinemaManagerAdapter::DebugDumpCinemaRes() {
  if (Debug_Dump_CinemaRes_Tag) CinemaManager::Instance().CinemaResLoader()->DumpDebugRes();
}

// Registers the manager for access by name. The strings are what a lookup uses, so a changed
// spelling, even of `GetTimeIntervalSatisiedCinemaName`, breaks whoever asks for the old one.
// `Instance` goes through a lambda that returns a reference, so that the one global manager is
// handed out and not a copy.
void DescribeCinemaManager(reflect::Registry& types) {
  using M = CinemaManager;
  types.Class<M>("CinemaManager")
      .StaticProperty(
          "Instance", []() -> auto& { return CinemaManager::Instance(); })
      .StaticProperty("QualityLevel", &M::QualityLevel)
      .Method("Init", &M::Init)
      .Method("Release", &M::Release)
      .Method("IsTimeIntervalLegal", &M::IsTimeIntervalLegal)
      .Method("GetTimeIntervalSatisiedCinemaName", &M::GetTimeIntervalSatisiedCinemaName)
      .Method("GetCinemaTimeIntervalGroupId", &M::GetCinemaTimeIntervalGroupId)
      .Method("Load", &M::Load)
      .Method("LoadAnim", &M::LoadAnim)
      .Method("Finish", &M::Finish)
      .Method("LoadNeedCacheCinemaRes", &M::LoadNeedCacheCinemaRes)
      .Method("AllowCacheCinemaRes", &M::AllowCacheCinemaRes)
      .StaticMethod("AllowPostBlackGradually", &M::AllowPostBlackGradually)
      .Property("LuaBridge", &M::LuaBridge)
      .Property("LuaCinemaManager", &M::LuaCinemaManager)
      .Property("InEditorMode", &M::InEditorMode)
      .Property("WorkStation", &M::WorkStation)
      .Property("ClientProxy", &M::ClientProxy);
}

}  // namespace quorvel::cinema
