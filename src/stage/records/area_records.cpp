/*
 * Registers the fields of area records with the reflection registry, and copies, checks and tears
 * down those records. `DescribeAreaRecords` is the entry point: it describes the common base,
 * hands the kinds of area data to two helpers, and ends with the records that hold them. An area
 * owns a data record and may have a list of points, so copying and destroying an area have to deal
 * with both. The asset above them copies its areas together with the counter for new ids.
 */
#include "stage/records/area_records.h"

#include "engine/base/log.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

using FootHold = AreaBaseData::AreaImportStrongHold::FootHoldAreaType;

// Describes music, sound and weather. `priority` comes from the caller, so that weather, revive
// and function areas carry the same label and tip.
void DescribeAmbience(reflect::Registry& types, const DataAttribute& priority) {
  const StringAttribute entering("进入消息", "进入消息", 1);
  const StringAttribute leaving("离开消息", "离开消息", 2);
  using Music = AreaBaseData::AreaBGM;
  // The empty braces hold the place of a field's key, so that the attribute can follow.
  DescribeFields<Music>(types, "AreaBGM",
                        {{"audio_in", &Music::audio_in, {}, entering}, {"audio_out", &Music::audio_out, {}, leaving}});
  using Sound = AreaBaseData::AreaSound;
  DescribeFields<Sound>(types, "AreaSound",
                        {{"sound_in", &Sound::sound_in, {}, entering},
                         {"sound_out", &Sound::sound_out, {}, leaving},
                         {"rtpc", &Sound::rtpc, {}, StringAttribute("RTPC", "RTPC", 3)},
                         {"rtpc_val", &Sound::rtpc_val, {}, FloatAttribute("RTPC值", "RTPC值", 4)},
                         {"switches_group", &Sound::switches_group, {}, StringAttribute("Switches组", "Switches组", 5)},
                         {"switches", &Sound::switches, {}, StringAttribute("Switches开关", "Switch开关", 6)}});
  using Sky = AreaBaseData::AreaWeather;
  DescribeFields<Sky>(
      types, "AreaWeather",
      {{"weather_cycle_tid", &Sky::weather_cycle_tid, {}, IntAttribute("天气循环模板id", "weather_cycle_template", 0)},
       {"weather_ctrls_tid",
        &Sky::weather_ctrls_tid,
        {},
        IntAttribute("天气控制器模板id", "weather_ctrls_template", 1)},
       {"priority", &Sky::priority, {}, priority},
       {"temperature_tid", &Sky::temperature_tid, {}, LableAttribute("温度模板", "temperature_tid", 3)}});
}

void DescribeRules(reflect::Registry& types, const DataAttribute& priority) {
  using Revive = AreaBaseData::AreaResurrect;
  // One tip serves both places, as each is a position with a facing.
  const std::string placeTip = "位置向量和朝向索引";
  DescribeFields<Revive>(
      types, "AreaResurrect",
      {{"asset_path", &Revive::asset_path, {}, StringAttribute("墓地模型", "模板资源路径", 1)},
       {"graveyard_pos", &Revive::graveyard_pos, {}, ClassAttribute("墓地位置和朝向", placeTip, 3)},
       {"player_pos", &Revive::player_pos, {}, ClassAttribute("玩家复活位置和朝向", placeTip, 4)},
       {"gfx_asset_path", &Revive::gfx_asset_path, {}, StringAttribute("复活特效", "gfx资源路径", 0)},
       {"priority", &Revive::priority, {}, priority}});
  using Hold = AreaBaseData::AreaStronghold;
  using HoldType = Hold::StrongholdAreaType;
  // The enumerators are listed by hand, here and in the other `Enum` calls, so a new one has to be
  // added to its call as well as to the enum.
  types.Enum<HoldType::None, HoldType::Warn, HoldType::Core>("StrongholdAreaType");
  DescribeFields<Hold>(types, "AreaStronghold",
                       {{"isExport", &Hold::isExport, {}, BoolAttribute("导出区域模型", "导出区域模型", 1)},
                        {"exportType", &Hold::exportType}});
  using Use = AreaBaseData::AreaFunction;
  using UseType = Use::AreaFunctionType;
  types.Enum<UseType::AccetpTask, UseType::CommitTask, UseType::Function>("AreaFunctionType");
  DescribeFields<Use>(types, "AreaFunction",
                      {{"taskID", &Use::taskID},
                       {"functionID", &Use::functionID, {}, LableAttribute("功能区域模板", "功能区域模板", 1)},
                       {"priority", &Use::priority, {}, priority},
                       {"functionType", &Use::functionType}});
  using Fight = AreaBaseData::AreaPK;
  // Has a priority attribute of its own in place of the shared one.
  DescribeFields<Fight>(types, "AreaPK",
                        {{"priority", &Fight::priority, {}, IntAttribute("优先级", "复活的优先级", 1)},
                         {"pk_type", &Fight::pk_type, {}, IntAttribute("类型", "不同区域类型不同", 1)}});
  using Import = AreaBaseData::AreaImportStrongHold;
  types.Enum<FootHold::None, FootHold::Core, FootHold::Defend, FootHold::Warn, FootHold::Relice>("FootHoldAreaType");
  DescribeFields<Import>(types, "AreaImportStrongHold",
                         {{"foot_hold_id", &Import::foot_hold_id}, {"area_type", &Import::area_type}});
  using Task = AreaBaseData::AreaTask;
  DescribeFields<Task>(types, "AreaTask",
                       {{"accetp_task_list", &Task::accetp_task_list},
                        {"commit_task_list", &Task::commit_task_list},
                        {"abandon_task_list", &Task::abandon_task_list}});
}

}  // namespace

void StageAreaData::OnDestory() {
  // Assigns an empty value to the `AreaDataLists` part alone. This clears its nine lists at once
  // and leaves the record's identity to the base call below. A list added to that struct is
  // cleared without a change here.
  AreaDataLists::operator=({});
  EditorData::OnDestory();
}

// Puts duplicates in place of the data record and the points that came over with the copy, so that
// editing the copy's lists does not reach into the source. `how` is passed on unchanged to both.
void StageAreaTarget::FinishCopy(Copying how) {
  stageAreaData = Duplicates(stageAreaData, how);
  // An absent list stays absent instead of becoming an empty one.
  if (points) AdoptDuplicates(*points, how);
}

void StageAreaTarget::OnDestory() {
  points.reset();
  // The data record is told to empty itself, not just let go, so anyone else who still holds it
  // sees empty lists. It may be null here.
  if (stageAreaData) stageAreaData->OnDestory();
  EditorData::OnDestory();
}

bool StageAreaTargetAsset::CheckData() {
  bool hasError = false;
  for (const Ref<StageAreaTarget>& area : area_list) {
    const auto& imported = area->stageAreaData->importStrongHold;
    // Only the first import of an area is looked at, and an area without one passes. The loop goes
    // on after a finding, so that each area concerned gets its own log line with its data id.
    if (imported.empty() || imported.front().area_type != FootHold::None) continue;
    Log::Error("当前区域数据错误 据点区域没有设置 类型 area_id{0}", area->DataID());
    hasError = true;
  }
  return hasError;
}

void StageAreaTargetAsset::Take(const EditorAssetBase& base_asste, Copying how) {
  const auto* from = dynamic_cast<const StageAreaTargetAsset*>(&base_asste);
  // A source of another asset type leaves this asset as it was.
  if (!from) return;
  area_list = Duplicates(from->area_list, how);
  // The counter comes along with the areas, so that new ids go on after the copied ones: if the
  // source last gave out 7, the next here is 8.
  _editor_area_id = from->_editor_area_id;
}

void DescribeAreaRecords(reflect::Registry& types) {
  using Base = AreaBaseData::AreaBase;
  // The three fields that the kinds inherit are described once, under `AreaBase`, and are not
  // repeated in the descriptions of the kinds.
  DescribeFields<Base>(types, "AreaBase", {{"id", &Base::id}, {"show", &Base::show}, {"enable", &Base::enable}});
  // Built once and handed to both helpers.
  const IntAttribute priority("区域优先级", "越大越优先", 2);
  DescribeAmbience(types, priority);
  DescribeRules(types, priority);

  using Data = StageAreaData;
  DescribeFields<Data>(types, "StageAreaData",
                       {{"bgms", &Data::bgms},
                        {"weathers", &Data::weathers},
                        {"resurrects", &Data::resurrects},
                        {"strongholds", &Data::strongholds},
                        {"functions", &Data::functions},
                        {"pks", &Data::pks},
                        {"sounds", &Data::sounds},
                        {"importStrongHold", &Data::importStrongHold},
                        {"task", &Data::task}});
  using Point = AreaPointData;
  // The one description here that gives a key, `str_AREAID`, where the others leave that place
  // empty or out.
  DescribeFields<Point>(types, "AreaPointData",
                        {{"area_id", &Point::area_id, Point::str_AREAID, IntAttribute("ID", "id", 1)}});
  using Area = StageAreaTarget;
  DescribeFields<Area>(types, "StageAreaTarget",
                       {{"name", &Area::name, {}, StringAttribute("Name", "name", 0)},
                        {"is_lock", &Area::is_lock, {}, BoolAttribute("IsLock", "is_lock", 0)},
                        {"points", &Area::points},
                        {"layer", &Area::layer},
                        {"stageAreaData", &Area::stageAreaData}});
  using Areas = StageAreaTargetAsset;
  // The counter is private, and this function is the friend that may name it, so this description
  // cannot move to one of the helpers above. It is registered without the leading underscore.
  DescribeFields<Areas>(types, "StageAreaTargetAsset",
                        {{"editor_area_id", &Areas::_editor_area_id}, {"area_list", &Areas::area_list}});
}

}  // namespace quorvel
