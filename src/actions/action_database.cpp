/*
 * Finds a model's actions by name and reads their records. `Load` has `action_files` build one
 * database from either the binary file or the JSON list, and the manager's lookups go through
 * `GetGFXActionDataMap`, which answers none until that has happened. A record comes from the
 * table's `DataMap` if it is there, and otherwise from the file that `ActionMap` names, after
 * which it stays in `DataMap`. The setters, `LoadAllData` and `ClearIfDataNotExist` change the
 * same tables in place.
 */
#include "actions/action_database.h"

#include "actions/action_files.h"
#include "foundation/console.h"
#include "resources/resource_manager.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

#ifdef __ANDROID__
constexpr bool kAlwaysBinary = true;
#else
constexpr bool kAlwaysBinary = false;
#endif

}  // namespace

int ActionProfileLevel() {
  const auto& level = WorldHooks::Instance().qualityProfileLevel;
  // The fallback of 1 makes `Load` choose the binary file.
  return level ? level() : 1;
}

std::vector<GFXActionDataMap::Pair> GFXActionDataMap::ActionMapToList() const {
  std::vector<Pair> list;
  list.reserve(ActionMap.size());
  for (const auto& [name, path] : ActionMap) list.push_back({name, path});
  return list;
}

void GFXActionDataMap::SetActionMap(const std::vector<Pair>& list) {
  // The list replaces the old map instead of adding to it.
  ActionMap.Clear();
  for (const Pair& pair : list) {
    if (!ActionMap.TryAdd(pair.Name, pair.Path))
      Console::Error::WriteLine("duplicated key, name = {0}, path = {1}", pair.Name, pair.Path);
  }
}

GFXActionDatabase::ModelData::ModelData(std::string name, std::string redirectName, std::string animationModelPath,
                                        std::vector<GFXActionDataMap::Pair> actions)
    : ModelName(std::move(name)),
      RedirectModelName(std::move(redirectName)),
      AnimationModelPath(std::move(animationModelPath)) {
  // Tests the member, because `redirectName` has already been moved from.
  if (RedirectModelName.empty()) {
    Actions = std::move(actions);
  } else {
    Console::WriteLine("GfxActionData List's Saving Ignored! {0} is same as {1} ", ModelName, RedirectModelName);
  }
}

GFXActionDataMap* GFXActionDatabase::FindTable(std::string_view model) {
  auto* table = GFXActionPathMap.Find(model);
  // None both for an unknown model and for a known one without a table. The pointer leads into the
  // map, so it must not outlive the entry.
  return table && *table ? &**table : nullptr;
}

Ref<GFXActionData> GFXActionDatabase::LoadData(std::string_view model, std::string_view action) {
  GFXActionDataMap* table = FindTable(model);
  if (!table) return nullptr;
  if (const auto* known = table->DataMap.Find(action)) return *known;
  const std::string path = table->ActionMap.GetOr(action);
  if (path.empty()) return nullptr;
  try {
    const auto file = ResourceManager2::Instance().ReadBytes(path);
    // A missing file or a stored null is kept as a null entry, which the lookup above then returns
    // without reading again. A throw skips the `Set` and leaves the next request to try anew.
    return table->DataMap.Set(action, file ? action_files::ReadAction(file->Text()) : nullptr);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("Load GFX Action File error, Name:{0} {1}", path, failure.what());
    return nullptr;
  }
}

std::string GFXActionDatabase::GetAnimationModel(std::string_view model) {
  const GFXActionDataMap* table = FindTable(model);
  return table ? table->AnimationModelPath : std::string();
}

void GFXActionDatabase::LoadAllData() {
  for (auto& entry : GFXActionPathMap) {
    if (!entry.second) continue;
    GFXActionDataMap& table = *entry.second;
    for (const auto& [name, path] : table.ActionMap) {
      if (name.empty()) continue;
      // The `try` is inside the loop, so one damaged file is logged and the rest are still read.
      try {
        const auto file = ResourceManager2::Instance().ReadBytes(path);
        if (const Ref<GFXActionData> data = file ? action_files::ReadAction(file->Text()) : nullptr) {
          table.DataMap.Add(name, data);
        }
      } catch (const std::exception& failure) {
        Console::Error::WriteLine("Load GFX Action File error, Name:{0} {1}", path, failure.what());
      }
    }
  }
}

void GFXActionDatabase::ClearIfDataNotExist() {
  // Names are copied and removed after the loop, since erasing an entry during the walk could
  // invalidate the iterator. A model that has only an animation model is removed too.
  std::vector<std::string> emptied;
  for (auto& [model, held] : GFXActionPathMap) {
    if (!held) continue;
    GFXActionDataMap& table = *held;
    table.ActionMap.RemoveIf(
        [](const std::string&, const std::string& path) { return !ResourceManager2::IsResourceExists(path); });
    if (table.ActionMap.empty() && table.RedirectModelName.empty()) emptied.push_back(model);
  }
  for (const std::string& model : emptied) GFXActionPathMap.Remove(model);
}

void GFXActionDatabase::SetActionRedirect(std::string_view model, std::string_view redirectModel) {
  auto& table = GFXActionPathMap[model];
  // The lookup above makes an entry without a table; an existing table is kept, along with its
  // other fields.
  if (!table) table.emplace();
  table->RedirectModelName = redirectModel;
}

void GFXActionDatabase::SetAnimationModel(std::string_view model, std::string_view animationModel) {
  auto& table = GFXActionPathMap[model];
  if (!table) table.emplace();
  table->AnimationModelPath = animationModel;
}

void GFXActionDatabase::SetActionMap(std::string_view model, std::string_view action, std::string_view actionPath) {
  auto& table = GFXActionPathMap[model];
  if (!table) table.emplace();
  // Replaces an earlier path, unlike the list form, where the first one stays.
  table->ActionMap.Set(action, std::string(actionPath));
}

std::vector<GFXActionDatabase::ModelData> GFXActionDatabase::GFXActionPathList() const {
  std::vector<ModelData> list;
  for (const auto& [model, table] : GFXActionPathMap) {
    if (table) {
      list.emplace_back(model, table->RedirectModelName, table->AnimationModelPath, table->ActionMapToList());
    } else {
      // Once written and read back as JSON, such a model has an empty table instead of none.
      list.emplace_back(model, "", "", std::vector<GFXActionDataMap::Pair>());
    }
  }
  return list;
}

void GFXActionDataManager::Load() {
  Guarded([&] {
    const bool binary = kAlwaysBinary || ActionProfileLevel() > 0;
    const auto path = binary ? GFXActionDatabase::BinaryFilePath : GFXActionDatabase::GFX_ACTION_DATABASE_FILE;
    const auto file =
        ResourceManager2::IsResourceExists(path) ? ResourceManager2::Instance().ReadBytes(path) : std::nullopt;
    // A throw while reading happens before the assignment, so the old database stays; a missing
    // file assigns null and drops it.
    _database = !file    ? nullptr
                : binary ? action_files::ReadBinary(file->View())
                         : action_files::ReadList(file->Text());
    if (!binary) Console::Warning::WriteLine("[GFXDatabase]using old json data!!!");
  });
}

GFXActionDataMap* GFXActionDataManager::GetGFXActionDataMap(std::string_view model) {
  return _database && !model.empty() ? _database->FindTable(model) : nullptr;
}

bool GFXActionDataManager::HasAction(std::string_view model, std::string_view name) {
  if (name.empty()) return false;
  OrderedSet<const GFXActionDataMap*> visited;
  // `Add` fails for a table seen before, which ends a loop such as A to B to A; an empty redirect
  // ends the walk too, as it finds no table.
  for (auto* table = GetGFXActionDataMap(model); table && visited.Add(table);
       table = GetGFXActionDataMap(table->RedirectModelName)) {
    if (table->ActionMap.Contains(name)) return true;
  }
  return false;
}

std::string GFXActionDataManager::GetActionPath(std::string_view model, std::string_view name) {
  const GFXActionDataMap* table = GetGFXActionDataMap(model);
  return table && !name.empty() ? table->ActionMap.GetOr(name) : std::string();
}

Ref<GFXActionData> GFXActionDataManager::GetGFXActionData(std::string_view model, std::string_view name,
                                                          bool isRedirect) {
  const GFXActionDataMap* table = GetGFXActionDataMap(model);
  if (!table || name.empty()) return nullptr;
  if (!table->RedirectModelName.empty()) {
    // With A redirecting to B and B to C, a request for A is answered from B's own actions with a
    // warning, and C is not asked. `HasAction` walks on to C, so it can be true where this gives
    // none.
    if (!isRedirect) return GetGFXActionData(table->RedirectModelName, name, true);
    Console::Warning::WriteLine("GetGFXActionData: A Redirected gfx Cfg:{0} redirect to another Cfg:{1}", model,
                                table->RedirectModelName);
  }
  // `_database` needs no test here, because the table was found in it.
  return _database->LoadData(model, name);
}

std::string GFXActionDataManager::ModelPath2GFXActionPath(std::string_view model) {
  // The length test rejects "prefab.prefab", which passes the other two with 13 characters, and
  // keeps the subtraction below from wrapping: its rest would have 6 characters and the extension
  // has 7.
  constexpr std::string_view kFolder = "prefab", kExtension = ".prefab";
  // The folder, a separator and at least the extension.
  if (!model.starts_with(kFolder) || !model.ends_with(kExtension) ||
      model.size() < kFolder.size() + 1 + kExtension.size())
    return {};
  const std::string_view rest = model.substr(kFolder.size() + 1);
  return fmt::format("{0}/{1}", GFXActionDatabase::GFX_ACTION_PATH, rest.substr(0, rest.size() - kExtension.size()));
}

std::string GFXActionDataManager::GFXActionPath2ModelPath(std::string_view gfxAction) {
  const std::string_view kFolder = GFXActionDatabase::GFX_ACTION_PATH;
  if (!gfxAction.starts_with(kFolder) || !gfxAction.ends_with(".json")) return {};
  const std::string_view rest = gfxAction.substr(kFolder.size() + 1);
  const size_t slash = rest.find_last_of("/\\");
  // "A/B/attack.json" has its last slash at 3, which leaves "A/B"; the file name is dropped.
  std::string folder(slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash));
  std::ranges::replace(folder, '\\', '/');
  return fmt::format("prefab/{0}.prefab", folder);
}

std::string GFXActionDataManager::GetAnimationModel(std::string_view model) {
  const GFXActionDataMap* table = GetGFXActionDataMap(model);
  return table ? table->AnimationModelPath : std::string();
}

}  // namespace quorvel
