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
  std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.panel->SortIndex(); });
  return rows;
}

}  // namespace

void DrawRecordFields(EditorData& record, const std::function<void(const std::function<void()>& store)>& apply) {
  const reflect::View self(record);
  for (const Row& row : RowsOf(record)) {
    const DataAttribute& panel = *row.panel;
    const reflect::Member& member = *row.member;
    const auto store = [&](reflect::Value value) {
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
            if (panel.control == Control::IntRange) {
              value = std::clamp(value, static_cast<int>(panel.Min()), static_cast<int>(panel.Max()));
            }
            store(value);
          }
          break;
        }
        case Control::Float: {
          float value = member.Get<float>(self);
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
          int index = found == panel.Strings().end() ? 0 : static_cast<int>(found - panel.Strings().begin());
          if (Gui::Choice(index, panel.Strings(), GuiPlace::Sized(150))) store(panel.Strings()[index]);
          break;
        }
        case Control::Enum: {
          const reflect::TypeInfo* type = panel.EnumType() ? panel.EnumType() : &member.At(self).Type();
          std::vector<std::string> names;
          int index = 0;
          const std::string current = member.At(self).ToString();
          for (const reflect::EnumEntry& entry : type->Entries()) {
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
          if (member.At(self).Type() != reflect::TypeOf<Vec3>()) {
            Gui::Label(member.At(self).ToString());
            break;
          }
          Vec3 value = member.Get<Vec3>(self);
          bool changed = false;
          for (int axis = 0; axis < 3; ++axis) changed |= Gui::Number(value[axis], GuiPlace::Sized(48));
          if (changed) store(value);
          break;
        }
        default:
          Gui::Label(member.At(self).ToString());
      }
    });
  }
}

}  // namespace quorvel
