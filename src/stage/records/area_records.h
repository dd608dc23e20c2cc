// Named outlines on the ground, with what happens inside them.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/stage_items.h"

namespace quorvel {

/// The kinds of data that an area can carry. They are values: assigning one copies it.
struct AreaBaseData {
  // One bit for each kind, so that a set of kinds fits in one number: `BGM | PK` is 1 + 32 = 33.
  // `TASK` is 256, so such a set needs more than a byte. A new kind takes the next free bit, 512.
  enum EDataMask {
    BGM = 1,
    Weather = 2,
    Resurrect = 4,
    Stronghold = 8,
    Function = 16,
    PK = 32,
    SOUND = 64,
    ImportStronghold = 128,
    TASK = 256,
  };

  struct AreaBase {
    int id = 0;
    bool show = false;
    bool enable = false;
  };
  struct AreaBGM : AreaBase {
    // Static, so the type alone tells its bit and the entries do not store it.
    static constexpr EDataMask DATA_MASK = BGM;
    std::string audio_in, audio_out;
  };
  struct AreaWeather : AreaBase {
    static constexpr EDataMask DATA_MASK = Weather;
    int weather_cycle_tid = 0, weather_ctrls_tid = 0, priority = 0, temperature_tid = 0;
  };
  struct AreaResurrect : AreaBase {
    static constexpr EDataMask DATA_MASK = Resurrect;
    /// The graveyard's model, and the effect of reviving.
    std::string asset_path, gfx_asset_path;
    Pos graveyard_pos, player_pos;
    int priority = 0;
  };
  struct AreaStronghold : AreaBase {
    // Not interchangeable with `FootHoldAreaType`, whose order differs: `Warn` is 1 here and 3
    // there, `Core` is 2 here and 1 there.
    enum class StrongholdAreaType { None, Warn, Core };
    static constexpr EDataMask DATA_MASK = Stronghold;
    bool isExport = false;
    StrongholdAreaType exportType = StrongholdAreaType::None;
  };
  struct AreaFunction : AreaBase {
    enum class AreaFunctionType { AccetpTask, CommitTask, Function };
    static constexpr EDataMask DATA_MASK = Function;
    int taskID = 0, functionID = 0, priority = 0;
    // The enum has no empty value, so a new entry counts as `AccetpTask` with task 0 until it is
    // set.
    AreaFunctionType functionType = AreaFunctionType::AccetpTask;
  };
  struct AreaPK : AreaBase {
    static constexpr EDataMask DATA_MASK = PK;
    int priority = 0, pk_type = 0;
  };
  struct AreaSound : AreaBase {
    static constexpr EDataMask DATA_MASK = SOUND;
    std::string sound_in, sound_out;
    std::string rtpc;
    float rtpc_val = 0;
    std::string switches_group, switches;
  };
  struct AreaImportStrongHold : AreaBase {
    enum class FootHoldAreaType { None, Core, Defend, Warn, Relice };
    static constexpr EDataMask DATA_MASK = ImportStronghold;
    // Starts at -1, unlike the other ids here, which start at 0.
    int foot_hold_id = -1;
    // `StageAreaTargetAsset::CheckData` logs an error for an area whose first import still has
    // `None`.
    FootHoldAreaType area_type = FootHoldAreaType::None;
  };
  struct AreaTask : AreaBase {
    static constexpr EDataMask DATA_MASK = TASK;
    std::vector<int> accetp_task_list, commit_task_list, abandon_task_list;
  };
};

// A base of its own, so that `StageAreaData::OnDestory` can empty the lists by one assignment. A
// list declared in `StageAreaData` itself would not be covered by it.
struct AreaDataLists {
  std::vector<AreaBaseData::AreaBGM> bgms;
  std::vector<AreaBaseData::AreaWeather> weathers;
  std::vector<AreaBaseData::AreaResurrect> resurrects;
  std::vector<AreaBaseData::AreaStronghold> strongholds;
  std::vector<AreaBaseData::AreaFunction> functions;
  std::vector<AreaBaseData::AreaPK> pks;
  std::vector<AreaBaseData::AreaSound> sounds;
  std::vector<AreaBaseData::AreaImportStrongHold> importStrongHold;
  std::vector<AreaBaseData::AreaTask> task;
};

struct StageAreaData : StageRecord<StageAreaData>, AreaDataLists {
  void OnDestory() override;
};

struct AreaPointData : StageRecord<AreaPointData> {
  static constexpr Key str_AREAID = "area_id";

  // Points are put in node 0, wherever they lie.
  void OnIdentified() { SetNodeID(0); }

  /// The data id of its area.
  int area_id = 0;
};

struct StageAreaTarget : StageRecord<StageAreaTarget> {
  // An area whose list of points is absent counts 0.
  int PointCount() const { return static_cast<int>(Items(points).size()); }
  // The data record gets the same GUID and data id as its area. It is made anew here, so anything
  // put in `stageAreaData` earlier is replaced.
  void OnIdentified() { stageAreaData = StageAreaData::CreateTarget(GUID(), DataID()); }
  void FinishCopy(Copying how);
  void OnDestory() override;

  std::string name;
  bool is_lock = false;
  /// The corners of a closed outline.
  OptionalList<Ref<AreaPointData>> points;
  uint32_t layer = 0;
  Ref<StageAreaData> stageAreaData;
};

struct StageAreaTargetAsset : EditorAssetBase {
  static constexpr std::string_view AREAS_LOWER = "areas";

  /// Each call hands out the next number.
  int editor_area_id() { return ++_editor_area_id; }
  bool CheckData() override;

  std::vector<Ref<StageAreaTarget>> area_list;

 private:
  friend void DescribeAreaRecords(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  // The last number handed out. It starts at 0, so the first area gets 1.
  int _editor_area_id = 0;
};

void DescribeAreaRecords(reflect::Registry& types);

}  // namespace quorvel
