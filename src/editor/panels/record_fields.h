#pragma once

#include <functional>
#include <string_view>

namespace quorvel {

class EditorData;

/// Draws the fields of a record that have a property descriptor, in their sort order, as panel controls. An edit is
/// handed to `apply` as an action that stores it (through the record's key when the field has one), so that the caller
/// can wrap it in an undo step. Call it from a GUI pass.
/// What a field that is named in Chinese or by a bare code holds, in English, shown below it; empty for the others.
std::string_view FieldWords(std::string_view name);

void DrawRecordFields(EditorData& record, const std::function<void(const std::function<void()>& store)>& apply);

}  // namespace quorvel
