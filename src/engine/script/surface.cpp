/*
 * Renders a registry of reflected types as plain text, one block per enum, class or struct.
 * `ScriptSurface` walks the registry, writes enums itself and hands classes and structs to
 * `AppendClass`. For each member listed there, `AccessOf` supplies the word for how it may be used
 * and `SignatureOf` its types. Text is appended to one string, so blocks and their lines keep the
 * order in which the registry and the types yield them.
 */
#include "engine/script/surface.h"

#include <fmt/format.h>

#include <optional>

#include "engine/reflect/member.h"
#include "engine/reflect/registry.h"
#include "engine/script/classes.h"
#include "engine/widgets/events/widget_event.h"

namespace quorvel::script {
namespace {

/// Scripts add and remove an event's listeners through its own methods, whatever the member's access.
bool IsEvent(const Member& member) { return !member.IsMethod() && member.type->kind == reflect::Kind::Event; }

std::string ParametersOf(const reflect::Signature& signature) {
  std::string text = "(";
  for (uint32_t index = 0; index < signature.count; ++index) {
    if (index > 0) text += ", ";
    text += signature.parameters[index].type->Name();
  }
  return text + ")";
}

std::string_view AccessOf(const Member& member) {
  if (member.IsMethod()) return "call";
  if (IsEvent(member)) return "event";
  // A property needs its `function` set to count as read; a member of another kind does not.
  // `kWriteOnly` rules out both.
  const bool isRead =
      (member.kind != reflect::MemberKind::Property || member.function) && !member.Has(reflect::kWriteOnly);
  const bool isWritten = IsAssignable(member);
  if (isRead && isWritten) return "read-write";
  return isWritten ? "write" : "read";
}

/// A method's parameter types, after an opening parenthesis that is left open.
std::string MethodParameters(const Member& method) {
  std::string text = "(";
  for (size_t index = 0; const reflect::Parameter& parameter : method.function.Parameters()) {
    if (index++ > 0) text += ", ";
    text += parameter.type->Name();
  }
  return text;
}

/// The arguments that a control's event passes its listeners, those of its `Raise`; none for a member of another type.
std::optional<std::string> WidgetEventArguments(const TypeInfo& type) {
  // A reference is looked through one level, so an event held by reference gets the same arguments
  // as one held directly.
  const TypeInfo& held = type.IsReference() && type.element ? *type.element : type;
  if (held.kind != reflect::Kind::Class || !held.IsA(reflect::TypeOf<WidgetEventBase>())) return std::nullopt;
  // `Raise` is looked up by name. Without such a method the answer is empty, and `SignatureOf`
  // falls back to the bare type name.
  const Member* raise = held.Find("Raise");
  if (!raise || !raise->IsMethod()) return std::nullopt;
  return MethodParameters(*raise) + ")";
}

std::string SignatureOf(const Member& member) {
  const reflect::CallAccess* call = member.type->call;
  // Events come before the other callables because their types carry a call signature too: the
  // branch below would add the type's name and a result.
  if (IsEvent(member)) return ParametersOf(*call->signature);
  if (!member.IsMethod()) {
    if (call) {
      return fmt::format("{} {} -> {}", member.type->Name(), ParametersOf(*call->signature),
                         call->signature->result.type->Name());
    }
    if (const std::optional<std::string> arguments = WidgetEventArguments(*member.type)) {
      return fmt::format("{} {}", member.type->Name(), *arguments);
    }
    return std::string(member.type->Name());
  }
  std::string text = MethodParameters(member);
  // The count goes inside the parenthesis that `MethodParameters` left open: two parameters, one
  // of them defaulted, give `(A, B [1 defaulted]) -> R`.
  const size_t defaults = member.defaults.size();
  if (defaults > 0) text += fmt::format(" [{} defaulted]", defaults);
  return text + ") -> " + std::string(member.function.ResultType().Name());
}

void AppendClass(std::string& out, const TypeInfo& type) {
  const TypeInfo* base = type.Base();
  out += fmt::format("{} {}{}{}\n", type.kind == reflect::Kind::Struct ? "struct" : "class", type.FullName(),
                     base ? " : " : "", base ? base->FullName() : "");
  for (const Member* member : type.Members()) {
    // `Members` can yield members that another type owns. Skipping those keeps inherited ones from
    // being repeated in each derived type; the header line names the base instead.
    if (member->owner != &type || member->Has(reflect::kHidden)) continue;
    out += fmt::format("  {} {} {} {}\n", member->name, member->isStatic ? "static" : "instance", AccessOf(*member),
                       SignatureOf(*member));
  }
}

}  // namespace

std::string ScriptSurface(const reflect::Registry& types) {
  std::string out;
  for (const TypeInfo* type : types.All()) {
    if (type->kind == reflect::Kind::Enum) {
      out += fmt::format("enum {}\n", type->FullName());
      for (const reflect::EnumEntry& entry : type->Entries())
        out += fmt::format("  {} = {}\n", entry.name, entry.value);
    } else if (type->kind == reflect::Kind::Class || type->kind == reflect::Kind::Struct) {
      // Types of any other kind leave no trace in the text.
      AppendClass(out, *type);
    }
  }
  return out;
}

}  // namespace quorvel::script
