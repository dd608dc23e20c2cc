#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "cutscene/client/cinema_unit_handle.h"
#include "cutscene/core/records/extern_data.h"
#include "engine/base/failure.h"
#include "engine/base/math.h"
#include "engine/base/object.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"

namespace quorvel {
class Camera;
}

namespace quorvel::cinema {
class CinemaUnit;
}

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

/// What the unit handle knows of a loaded cutscene when it binds the handlers, and the lists it gets back.
struct HandlerBinding {
  Ref<CinemaUnit> unit;
  /// The unit's script object; none outside scripts.
  ScriptTable luaUnit;
  /// The cutscene's list id, -1 without a list entry.
  int listId = -1;
  /// The list entry's type; 2 is an anchor cutscene.
  int cinemaType = 0;
  /// Whether the list entry is a camera cutscene's, with the two switches and the play mode it gives.
  bool cameraRecord = false;
  bool handleMainCamera = true;
  bool handleUICamera = true;
  CinemaPlayMode playMode = CinemaPlayMode::Default;
  /// The tracks whose first key the screen effects show from the first frame; none without extend data.
  std::optional<std::vector<int>> postEffectFirstIndexs;

  /// Filled in binding order.
  std::vector<Ref<ICinemaBehaviour>> plain;
  std::vector<Ref<IUpdateableCinemaBehaviour>> updateable;
};

/// Binds the handlers of this folder to the controllers that `binding.unit` registered, in the unit handle's order.
void BindCinemaHandlers(HandlerBinding& binding);

/// The services that the client core supplies to the handlers; each has a stand-in until the core sets it.
struct HandlerServices {
  /// The game's UI camera, which a camera cutscene may drive.
  std::function<Handle<Camera>()> uiCamera;
  /// The cutscene client's script bridge table; none when it cannot be had.
  std::function<ScriptTable()> bridge;
  /// The Lua actor controller table.
  std::function<ScriptTable()> luaActorController;
  /// The text of a cutscene text key.
  std::function<std::string(const std::string&)> localise;
};
HandlerServices& Services();

/// Installs the handlers once: from then on `CinemaHandlerBinders` holds `BindCinemaHandlers`.
void InstallCinemaHandlers();
/// What the unit handle runs at binding.
std::vector<std::function<void(HandlerBinding&)>>& CinemaHandlerBinders();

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
