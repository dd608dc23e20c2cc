#pragma once

#include <optional>
#include <vector>

#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
#include "foundation/singleton.h"

namespace quorvel {
class Actor;
class Entity;
class Model;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema {

/// Joins the cutscene handlers to their scripts' halves, and gives the scripts actors, waits for models and per-frame
/// updaters.
class CinemaLuaBridge : public Object {
 public:
  static constexpr std::string_view kBridgeModule = "GamePlay.Cinema.Handler.CinemaPluginHandlerCSBridge";

  struct WaitActorLoadedCallback : Object {
    void Update(float deltaTime);

    Weak<Actor> _actor;
    std::optional<std::vector<int>> modelIndexs;
    Callback<void()> onLoaded;
    int frameCount = 0;
  };

  static inline bool ALLOW_TIMEOUT_DO_SKIP_LOAD = false;
  static inline int MAX_WAITING_FRAME_COUNT = 180;

  /// The bridge module, required again after `Release`.
  const ScriptTable& Bridge();
  void Update(float deltaTime);
  void Release() { _bridge.Reset(); }

  static Ref<Actor> CreateActor(int actorId);
  static void ReleaseActor(int actorId);
  static void StartWaitActorLoadedCallback(const Ref<Actor>& actor, std::optional<std::vector<int>> modelIndexs,
                                           Callback<void()> callback);
  static bool StopWaitActorLoadedCallback(const Ref<Actor>& actor);
  static Handle<Transform> OnActorLoaded(const Ref<Model>& model);
  /// A number, vector, colour, matrix or texture gives a property of that kind; anything else an object property.
  static Ref<plugins::LuaDatas::MaterialEffectCfg::IProp> CreateMaterialEffectProp(const std::string& name,
                                                                                   const reflect::Value& value);
  /// A new array, one longer than `props`, with the new property last.
  static std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>> AddMaterialEffectPropToProps(
      const std::optional<std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>>>& props,
      const std::string& name, const reflect::Value& value);
  static int WaitingCount() { return _waitActorLoadedCallback.Count(); }
  static int UpdaterCount() { return static_cast<int>(_updaterActions.size()); }

 private:
  ScriptTable _bridge;
  static inline OrderedMap<const Actor*, Ref<WaitActorLoadedCallback>> _waitActorLoadedCallback;
  /// The per-frame updaters: a waiting record's step, each.
  static inline std::vector<Ref<WaitActorLoadedCallback>> _updaterActions;
};

/// The scripts' switchboard of the cutscene client.
class CSCinemaManagerAdapter {
 public:
  static inline bool Debug_Dump_CinemaRes_Tag = true;

  static ScriptTable InitCinemaManager();
  static void ReleaseCinemaManager();
  static void EnabledGraphicsRender();
  static void ResetGraphicsRenderEnable();
  static void LoadNeedCacheCinemaRes();
  static void SetCacheCinemaResEnable(bool enable);
  static void SetAllowPostBlackGraduallyEnable(bool enable);
  static void SetAllowWaitActorTimeOutSkipLoadEnable(bool enable, int frameCount);
  static void SetAllowCinemaUnitTimeOutSkipLoadEnable(bool enable, int frameCount);
  static void DebugDumpCinemaRes();
  static void SetMSAAOpen(bool open);
  static void SetTAAOpen(bool open);
  static void SetAAALLOpen(bool open);
};

/// The localised text of a cutscene's text key.
class CinemaI18NHelper : public Singleton<CinemaI18NHelper> {
 public:
  /// The cutscene text of `key` in the current language, from the binary language file or the scripts' string table;
  /// the key itself when it has none, and empty for an empty key.
  std::string LocaleCinemaI18NText(std::string_view key);

 private:
  ScriptTable _I18NTextLuaTable;
};

void DescribeCinemaLuaBridge(reflect::Registry& types);

}  // namespace quorvel::cinema
