/*
 * Draws an editable row for each member of a record that carries a DataAttribute, using reflection
 * instead of code for each record type. RowsOf picks and orders the members, and DrawRecordFields
 * reads each value and shows the control that the attribute asks for. A changed value is not
 * written on the spot: it is wrapped in a closure and handed to the caller's `apply`, which can
 * run it inside an undo step. FieldWords supplies the English note below a field.
 */
#include "editor/panels/record_fields.h"

#include <algorithm>
#include <vector>

#include "engine/panels/gui.h"
#include "engine/reflect/member.h"
#include "engine/reflect/type_info.h"
#include "engine/reflect/value.h"
#include "stage/records/describe_records.h"
#include "stage/records/editing/data_attribute.h"
#include "stage/records/editor_data.h"

namespace quorvel {
namespace {

/// What each field that is named in Chinese or by a bare code holds, in English; the panel shows it below the field.
constexpr std::pair<std::string_view, std::string_view> kFieldWords[] = {
    {"刷怪组名字", "Group name"},
    {"npc模板id", "Monster template id (npc_tid)"},
    {"npc数量", "How many monsters (npc_count)"},
    {"族群id", "Mob id; 0 for a group that is no mob"},
    {"导出区域id", "Region id of the export"},
    {"控制器id", "Controller id; 0 spawns when the stage starts"},
    {"休息时间", "Rest time (interval)"},
    {"重置时间", "Reset time, in minutes"},
    {"重置时间模板id", "Reset time template id"},
    {"优先级", "Revival priority"},
    {"等级", "Level"},
    {"类型", "Type; each kind of area has its own"},
    {"比重", "Share (proportion)"},
    {"草数量", "How many tufts"},
    {"选择参数", "Rotation"},
    {"路径id", "Path id"},
    {"据点名", "Stronghold name"},
    {"据点大小", "Stronghold size (map_size)"},
    {"据点平均高度", "Stronghold's mean height"},
    {"据点模板id", "Stronghold template id"},
    {"来源地图id", "Source stage id (map_id)"},
    {"是否为休息点", "Whether it is a rest point"},
    {"功能区域模板", "Function area template"},
    {"导出区域模型", "Export area model"},
    {"墓地模型", "Graveyard model"},
    {"复活特效", "Revival effect"},
    {"天气循环模板id", "Weather cycle template id"},
    {"天气控制器模板id", "Weather controller template id"},
    {"温度模板", "Temperature template id"},
    {"音乐索引", "Music index"},
    {"寻路权重", "Path finding weight"},
    {"脚步特效路径", "Footstep effect"},
    {"纹理名", "Texture name"},
    {"纹理路径", "Texture path"},
    {"关键词", "Key"},
    {"侧边关键词", "Side texture key"},
    {"Switches组", "Sound switch group"},
    {"Switches开关", "Sound switch"},
    {"RTPC值", "Sound parameter value"},
    {"GroupID", "The group of paths this one belongs to; a save refuses -1 (no group)"},
};

// `key` is null for a member without a DataKey; `panel` never is, since RowsOf skips members
// without one.
struct Row {
  const reflect::Member* member;
  const DataAttribute* panel;
  const DataKey* key;
};

std::vector<Row> RowsOf(const EditorData& record) {
  std::vector<Row> rows;
  for (const reflect::Member* member : reflect::ClassOf(record).Members()) {
    if (const auto* panel = member->Attribute<DataAttribute>())
      rows.push_back({member, panel, member->Attribute<DataKey>()});
  }
  // Stable, so members with an equal SortIndex stay in the order in which Members() lists them.
  std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.panel->SortIndex(); });
  return rows;
}

}  // namespace

// Takes the first exact match; an empty result tells DrawRecordFields to draw no note.
std::string_view FieldWords(std::string_view name) {
  for (const auto& [field, words] : kFieldWords) {
    if (field == name) return words;
  }
  return {};
}

void DrawRecordFields(EditorData& record, const std::function<void(const std::function<void()>& store)>& apply) {
  const reflect::View self(record);
  for (const Row& row : RowsOf(record)) {
    const DataAttribute& panel = *row.panel;
    const reflect::Member& member = *row.member;
    const auto store = [&](reflect::Value value) {
      // The closure owns its copy of the value but only refers to the record, so `apply` must run
      // it while the record lives. A keyed member is stored through SetData under its key, any
      // other straight through reflection.
      apply([&record, &member, key = row.key, value] {
        if (key) return record.SetData(key->key, value);
        member.Write(reflect::View(record), value.Content());
      });
    };
    Gui::Row([&] {
      Gui::Label(panel.Name(), GuiPlace::Sized(110));
      using Control = DataAttribute::Control;
      switch (panel.control) {
        case Control::Int:
        case Control::IntRange: {
          int value = member.Get<int>(self);
          if (Gui::Number(value, GuiPlace::Sized(150))) {
            // Only IntRange is bounded here: with a range of 1 to 10, typing 25 stores 10, while
            // Int stores 25. The clamp needs Min() to be no greater than Max().
            if (panel.control == Control::IntRange) {
              value = std::clamp(value, static_cast<int>(panel.Min()), static_cast<int>(panel.Max()));
            }
            store(value);
          }
          break;
        }
        case Control::Float: {
          float value = member.Get<float>(self);
          // Min() and Max() bound only the slider; the plain number field is not given them.
          const bool changed = panel.EnableSider ? Gui::Slider(value, static_cast<float>(panel.Min()),
                                                               static_cast<float>(panel.Max()), GuiPlace::Sized(150))
                                                 : Gui::Number(value, GuiPlace::Sized(150));
          if (changed) store(value);
          break;
        }
        case Control::Bool: {
          bool value = member.Get<bool>(self);
          if (Gui::Toggle("", value, GuiPlace::Sized(150))) store(value);
          break;
        }
        case Control::String: {
          std::string value = member.Get<std::string>(self);
          if (Gui::TextField(value, GuiPlace::Sized(150))) store(value);
          break;
        }
        case Control::StringEnum: {
          const std::string value = member.Get<std::string>(self);
          const auto found = std::ranges::find(panel.Strings(), value);
          // Text that is not among the choices is shown as the first one, but the record keeps it
          // until Choice reports a change.
          int index = found == panel.Strings().end() ? 0 : static_cast<int>(found - panel.Strings().begin());
          if (Gui::Choice(index, panel.Strings(), GuiPlace::Sized(150))) store(panel.Strings()[index]);
          break;
        }
        case Control::Enum: {
          // The attribute's enum type takes precedence; without one, the member's own type
          // supplies the entries.
          const reflect::TypeInfo* type = panel.EnumType() ? panel.EnumType() : &member.At(self).Type();
          std::vector<std::string> names;
          int index = 0;
          const std::string current = member.At(self).ToString();
          for (const reflect::EnumEntry& entry : type->Entries()) {
            // The count of names so far is this entry's position: for A, B, C with B current, one
            // name is held at B, so index becomes 1. Without a match it stays 0.
            if (entry.name == current) index = static_cast<int>(names.size());
            names.emplace_back(entry.name);
          }
          if (!names.empty() && Gui::Choice(index, names, GuiPlace::Sized(150))) {
            reflect::Value value = reflect::Value(member.At(self));
            value.Content().Parse(names[index]);
            store(value);
          }
          break;
        }
        case Control::Vector3: {
          // A member of another type cannot be read as a Vec3, so it is shown as text without an
          // edit control.
          if (member.At(self).Type() != reflect::TypeOf<Vec3>()) {
            Gui::Label(member.At(self).ToString());
            break;
          }
          Vec3 value = member.Get<Vec3>(self);
          bool changed = false;
          // `|=` evaluates every Number call, so all three axes are drawn even after one has
          // changed; a short-circuiting `||` could skip the rest. The axes are then stored
          // together, as one edit.
          for (int axis = 0; axis < 3; ++axis) changed |= Gui::Number(value[axis], GuiPlace::Sized(48));
          if (changed) store(value);
          break;
        }
        default:
          Gui::Label(member.At(self).ToString());
      }
    });
    // Looked up by the attribute's name, the same text as the row's label, and drawn outside the
    // Row so that it gets the full width.
    if (const std::string_view words = FieldWords(panel.Name()); !words.empty()) {
      GuiStyle note;
      note.fontSize = 12;
      note.textColor = {0.75f, 0.8f, 0.85f, 1};
      note.wraps = true;
      Gui::Label(words, GuiPlace::Sized(-1), note);
    }
  }
}

}  // namespace quorvel
