#pragma once

#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "engine/base/failure.h"
#include "engine/base/lifetime/object.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"

namespace quorvel::cinema::handlers {

// The bases of every handler are the unit handle's.
using cinema::CinemaBehaviourHandler;
using cinema::ICinemaBehaviour;
using cinema::IUpdateableCinemaBehaviour;
using cinema::UpdateableCinemaBehaviourHandler;

/// A plug-in interface takes its handler as a `shared_ptr`; this one keeps the handler alive as a `Ref` does.
template <class Interface, class T>
std::shared_ptr<Interface> Share(T& handler) {
  return std::shared_ptr<Interface>(&handler, [keep = Ref<T>(&handler)](Interface*) {});
}

/// Adds the rows of this folder's handlers to the unit handle's binding table; `InstallCinemaHandlers` calls it once.
void AddCinemaHandlerRows();

/// The module `name` of the scripts, or none without scripts or without the module; other failures are logged.
ScriptTable RequireModule(std::string_view name);

/// Calls the function `name` of a script table; nothing, or the default result, when the table or the function is
/// missing or the script fails, which is logged.
template <class Result = void, class... Args>
Result CallScript(const ScriptTable& table, std::string_view name, const Args&... args) {
  try {
    if (const ScriptFunction function = table ? table.Function(name) : ScriptFunction()) {
      if constexpr (std::is_void_v<Result>) {
        function.Call(args...);
      } else {
        return function.template Call<Result>(args...);
      }
    }
  } catch (const Failure& failure) {
    LogFailure(failure);
  }
  if constexpr (!std::is_void_v<Result>) return Result();
}

void DescribeCinemaHandlers(reflect::Registry& types);

}  // namespace quorvel::cinema::handlers
