#pragma once

#include <optional>
#include <vector>

#include "actions/key_frames.h"
#include "engine/base/ordered_map.h"
#include "foundation/singleton.h"

namespace quorvel {

/// The quality profile level, or 1 while nothing provides one.
int ActionProfileLevel();

/// One model's actions.
struct GFXActionDataMap {
  /// An action and its JSON file.
  struct Pair {
    std::string Name;
    std::string Path;
  };

  /// In the map's order.
  std::vector<Pair> ActionMapToList() const;
  /// Adds the pairs in order; a name already present keeps its first path, and the other is logged as an error.
  void SetActionMap(const std::vector<Pair>& list);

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
  /// One model as the JSON list writes it.
  struct ModelData {
    /// A model that redirects is kept without its actions, which is logged.
    ModelData(std::string name, std::string redirectName, std::string animationModelPath,
              std::vector<GFXActionDataMap::Pair> actions);

    std::string ModelName;
    std::string RedirectModelName;
    std::string AnimationModelPath;
    std::vector<GFXActionDataMap::Pair> Actions;
  };

  /// Nothing reads it.
  static constexpr std::string_view GFX_ACTION_DATABASE_EXPORT_FILE = "gfx_action_path_list.bin";
  static constexpr std::string_view GFX_ACTION_PATH_LIST_FILE = "gfx_action_path_list.json";
  /// The folder of every action file.
  static constexpr std::string_view GFX_ACTION_PATH = "gfxaction";
  static constexpr std::string_view GFX_ACTION_DATABASE_FILE = "gfxaction/gfx_action_path_list.json";
  static constexpr std::string_view BinaryFilePath = "gfxaction/gfxaction.bytes";

  GFXActionDataMap* FindTable(std::string_view model);
  /// Reads the action's file on first request. A file that fails to parse is tried again next time.
  Ref<GFXActionData> LoadData(std::string_view model, std::string_view action);
  std::string GetAnimationModel(std::string_view model);

  // For the tools; the game calls none of these.

  /// Reads the file of every listed action that has not been read.
  void LoadAllData();
  /// Forgets the actions whose files are missing, and then the models that have neither actions nor a redirect.
  void ClearIfDataNotExist();
  /// These three make the model's table when it has none.
  void SetActionRedirect(std::string_view model, std::string_view redirectModel);
  void SetAnimationModel(std::string_view model, std::string_view animationModel);
  void SetActionMap(std::string_view model, std::string_view action, std::string_view actionPath);
  /// The models as the JSON list writes them, in the map's order.
  std::vector<ModelData> GFXActionPathList() const;

  /// A model may be known and have no table.
  StringMap<std::optional<GFXActionDataMap>> GFXActionPathMap;
};

/// Answers for the loaded database; without one, every answer is none, false or empty.
class GFXActionDataManager final : public Singleton<GFXActionDataManager> {
 public:
  /// Reads the binary file, or at profile level 0 the JSON list. A damaged file leaves the database as it was.
  void Load();
  /// Until the next `Load`, no model has actions.
  void Unload() { _database = nullptr; }

  /// The model's table, or none before a load or for an empty or unknown model.
  GFXActionDataMap* GetGFXActionDataMap(std::string_view model);
  /// Follows redirects until one leads back.
  bool HasAction(std::string_view model, std::string_view name);
  /// The file of the model's own action, not following redirects; empty when unknown.
  std::string GetActionPath(std::string_view model, std::string_view name);
  /// Follows one redirect at most.
  Ref<GFXActionData> GetGFXActionData(std::string_view model, std::string_view name, bool isRedirect = false);
  /// The model whose animations this one plays; empty when unknown.
  std::string GetAnimationModel(std::string_view model);

  /// "prefab/A/B.prefab" has its actions in "gfxaction/A/B"; empty for a path of another kind.
  static std::string ModelPath2GFXActionPath(std::string_view model);
  /// "gfxaction/A/B/attack.json" is an action of "prefab/A/B.prefab"; empty for a path of another kind.
  static std::string GFXActionPath2ModelPath(std::string_view gfxAction);

 private:
  Ref<GFXActionDatabase> _database;
};

}  // namespace quorvel
