#pragma once

#include <optional>

#include "actions/key_frames.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

/// The quality profile level, or 1 while nothing provides one.
int ActionProfileLevel();

/// One model's actions.
struct GFXActionDataMap {
  /// Unless empty, the model whose actions this one plays instead.
  std::string RedirectModelName;
  std::string AnimationModelPath;
  /// The JSON file of each action.
  StringMap<std::string> ActionMap;
  /// What has been read; an entry may hold no record.
  StringMap<Ref<GFXActionData>> DataMap;
};

/// The actions of every model, by the model's resource path.
class GFXActionDatabase final : public Object {
 public:
  static constexpr std::string_view GFX_ACTION_DATABASE_FILE = "gfxaction/gfx_action_path_list.json";
  static constexpr std::string_view BinaryFilePath = "gfxaction/gfxaction.bytes";

  GFXActionDataMap* FindTable(std::string_view model);
  /// Reads the action's file on first request. A file that fails to parse is tried again next time.
  Ref<GFXActionData> LoadData(std::string_view model, std::string_view action);

  /// A model may be known and have no table.
  StringMap<std::optional<GFXActionDataMap>> GFXActionPathMap;
};

/// Answers for the loaded database; without one, every answer is none, false or empty.
class GFXActionDataManager final : public Singleton<GFXActionDataManager> {
 public:
  /// Reads the binary file, or at profile level 0 the JSON list. A damaged file leaves the database as it was.
  void Load();
  void Unload() { _database = nullptr; }

  GFXActionDataMap* GetGFXActionDataMap(std::string_view model);
  /// Follows redirects until one leads back.
  bool HasAction(std::string_view model, std::string_view name);
  std::string GetActionPath(std::string_view model, std::string_view name);
  /// Follows one redirect at most.
  Ref<GFXActionData> GetGFXActionData(std::string_view model, std::string_view name, bool isRedirect = false);
  std::string GetAnimationModel(std::string_view model);

 private:
  Ref<GFXActionDatabase> _database;
};

}  // namespace quorvel
