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

  ScriptTable Init(bool inEditorMode);
  void Release();
  void Tick(float deltaTime);
  void FixedUpdate(float fixedDeltaTime);
  bool Inited() const { return _inited; }

  bool TryGetCinemaData(std::string_view name, const CinemaListJsonData::Data*& entry,
                        Ref<CinemaJsonData>& record) const;
  bool TryGetCinemaData(int id, const CinemaListJsonData::Data*& entry, Ref<CinemaJsonData>& record) const;
  const CinemaListJsonData::Data* FindEntry(std::string_view name) const;
  const CinemaListJsonData::Data* FindEntry(int id) const;
  bool TryGetLodDistance(int id, std::vector<float>& distances) const;
  bool IsTimeIntervalLegal(int phase, std::string_view name) const;
  /// None when no cutscene of the group suits the phase.
  std::optional<std::string> GetTimeIntervalSatisiedCinemaName(int phase, std::string_view name) const;
  int GetCinemaTimeIntervalGroupId(std::string_view name) const;

  void Load(std::string_view animPath);
  ScriptTable LoadAnim(std::string_view animPath, bool autoPlay, bool autoDestroy);
  void Finish(std::string_view animPath);
  void OnQualityLevelChanged();
  void LoadNeedCacheCinemaRes();
  void AllowCacheCinemaRes(bool allow);
  static void AllowPostBlackGradually(bool allow);

  void OnCinemaLoaded(CSCinemaUnit& unit);
  void OnCinemaRealLoaded(CSCinemaUnit& unit);
  void OnCinemaDestroyed(CSCinemaUnit& unit);
  /// The actor handlers subscribe it to each actor controller's loaded event.
  void OnClientActorLoaded(const Handle<plugins::MBCinemaBehaviour>& controller, const Handle<Transform>& transform);

  ScriptTable LuaBridge() const;
  const ScriptTable& LuaCinemaManager() const { return _luaCinemaManager; }
  /// Required on first use.
  ScriptTable LuaActorController();
  bool InEditorMode() const { return _inEditorMode; }
  Ref<plugins::IActorProxy> ActorProxy() const;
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
  void _OnProfileLevelChanged(int level);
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
