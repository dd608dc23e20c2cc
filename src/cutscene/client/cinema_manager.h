#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/ticking/tickable_runner.h"
#include "cutscene/client/lists/cinema_lists.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/ordered_map.h"
#include "engine/script/script_reference.h"

namespace quorvel {
class Transform;
struct StaticCinemaConfig;
}  // namespace quorvel

namespace quorvel::cinema {

class ClientCinemaProxy;
class ClientCinemaResLoader;
class CinemaLuaBridge;
class CinemaWorkStation;
class CSCinemaUnit;

namespace plugins {
class IActorProxy;
class MBCinemaBehaviour;
}  // namespace plugins

/// Sets up, ticks and releases the cutscene client: the lists, the day-phase and distance rules, the game's proxies
/// and the scripts' manager object.
class CinemaManager final : public Object {
 public:
  static constexpr std::string_view kLuaManagerModule = "GamePlay.Cinema.CinemaManager";
  static constexpr std::string_view kLuaActorControllerModule = "GamePlay.Cinema.ClientActorController";
  static constexpr std::string_view kTimeIntervalModule = "GamePlay.Cinema.CinemaTimeIntervalConfigTool";

  CinemaManager();
  ~CinemaManager() override;
  static CinemaManager& Instance() { return Global<CinemaManager>(); }

  /// The quality profile level, as the graphics settings keep it.
  static int QualityLevel();

  /// The first call sets everything up and makes the scripts' manager object; later ones only return it. None without
  /// a Lua state. A list file that cannot be read ends it with a failure, and the next call tries again.
  ScriptTable Init(bool inEditorMode);
  /// Tears down the proxies, the bridge, the work station and the scripts' manager object, and drops every unit. The
  /// plug-ins stay installed and the proxy stays the library's client.
  void Release();
  /// Unscaled seconds: the proxy, the work station, every loaded unit (slowly on one frame in six), then the bridge.
  void Tick(float deltaTime);
  /// The proxy's fixed step; nothing without a proxy.
  void FixedUpdate(float fixedDeltaTime);
  /// Set by every `Init`, cleared by `Release`.
  bool Inited() const { return _inited; }

  /// The first list entry with that short name (or id) and its record; false with both none when none matches.
  bool TryGetCinemaData(std::string_view name, const CinemaListJsonData::Data*& entry,
                        Ref<CinemaJsonData>& record) const;
  bool TryGetCinemaData(int id, const CinemaListJsonData::Data*& entry, Ref<CinemaJsonData>& record) const;
  /// The first list entry with that short name (or id), or none.
  const CinemaListJsonData::Data* FindEntry(std::string_view name) const;
  const CinemaListJsonData::Data* FindEntry(int id) const;
  /// The cutscene's visibility distances, one for each quality level; false when the quality list lacks it.
  bool TryGetLodDistance(int id, std::vector<float>& distances) const;
  /// Whether the cutscene may play in the day phase: true, too, for one without a group or without phases.
  bool IsTimeIntervalLegal(int phase, std::string_view name) const;
  /// The short name of the first cutscene of the same group whose phases hold `phase` or 0, which stands for every
  /// phase; none when no cutscene of the group suits the phase.
  std::optional<std::string> GetTimeIntervalSatisiedCinemaName(int phase, std::string_view name) const;
  /// 0 for an empty name, one not listed, or one without a group.
  int GetCinemaTimeIntervalGroupId(std::string_view name) const;

  /// These three ask the scripts' manager object; an empty path is logged and calls nothing, and `LoadAnim` then
  /// answers none.
  void Load(std::string_view animPath);
  ScriptTable LoadAnim(std::string_view animPath, bool autoPlay, bool autoDestroy);
  void Finish(std::string_view animPath);
  /// Tells the scripts' manager object the new `QualityLevel`.
  void OnQualityLevelChanged();
  /// These two reach the proxy's resource cache; nothing without a proxy.
  void LoadNeedCacheCinemaRes();
  void AllowCacheCinemaRes(bool allow);
  /// Whether the cutscene's black mask fades over the duration it is given, rather than at once.
  static void AllowPostBlackGradually(bool allow);

  /// A unit's handle calls these three: it is ticked from when it has bound its handlers until it is destroyed.
  void OnCinemaLoaded(CSCinemaUnit& unit);
  void OnCinemaRealLoaded(CSCinemaUnit& unit);
  void OnCinemaDestroyed(CSCinemaUnit& unit);
  /// The actor handlers subscribe it to each actor controller's loaded event.
  void OnClientActorLoaded(const Handle<plugins::MBCinemaBehaviour>& controller, const Handle<Transform>& transform);

  /// None without a bridge.
  ScriptTable LuaBridge() const;
  /// None until a full `Init` made it.
  const ScriptTable& LuaCinemaManager() const { return _luaCinemaManager; }
  /// Required on first use.
  ScriptTable LuaActorController();
  /// The flag of the last full `Init`.
  bool InEditorMode() const { return _inEditorMode; }
  Ref<plugins::IActorProxy> ActorProxy() const;
  /// None when the proxy's loader is of another kind.
  Ref<ClientCinemaResLoader> CinemaResLoader() const;
  const Ref<ClientCinemaProxy>& ClientProxy() const { return _clientProxy; }
  const Ref<CinemaWorkStation>& WorkStation() const { return _workStation; }
  const Ref<CinemaLuaBridge>& Bridge() const { return _cinemaLuaBridge; }
  int UnitCount() const { return _unitTickableRunner.Count(); }
  bool HasUnit(CSCinemaUnit& unit);
  const std::vector<CinemaListJsonData::Data>& CinemaList() const { return _cinemaListData.cinema_list; }
  std::span<const Ref<CinemaJsonData>> CinemaDatas() const { return _cinemaDatas; }

 private:
  void BuildReferenceTable();
  void BuildTimeIntervalTable();
  void _OnResolutionChanged(int width, int height);
  void _OnPrepareStageStaticCinema(const std::vector<Ref<StaticCinemaConfig>>& configs);
  void ClearTables();

  bool _inited = false;
  bool _inEditorMode = false;
  ScriptTable _luaCinemaManager;
  ScriptTable _luaActorController;
  Ref<ClientCinemaProxy> _clientProxy;
  TickableRunner _unitTickableRunner{true};
  Ref<CinemaWorkStation> _workStation;
  Ref<CinemaLuaBridge> _cinemaLuaBridge;
  CinemaListJsonData _cinemaListData;
  std::vector<Ref<CinemaJsonData>> _cinemaDatas;
  OrderedMap<int, std::vector<float>> _cinemaLodQualityDict;
  OrderedMap<int, OrderedMap<int, std::vector<int>>> _animTimeIntervalDic;
  OrderedMap<int, int> _animIdReferenceDic;
  std::vector<CinemaQualityJsonData::Data> _qualityList;
  bool _subscribed = false;
};

void DescribeCinemaManager(reflect::Registry& types);

}  // namespace quorvel::cinema
