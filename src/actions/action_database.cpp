#include "actions/action_database.h"

#include "actions/action_files.h"
#include "core/console.h"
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
  return level ? level() : 1;
}

GFXActionDataMap* GFXActionDatabase::FindTable(std::string_view model) {
  auto* table = GFXActionPathMap.Find(model);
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
    return table->DataMap.Set(action, file ? action_files::ReadAction(file->Text()) : nullptr);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("Load GFX Action File error, Name:{0} {1}", path, failure.what());
    return nullptr;
  }
}

void GFXActionDataManager::Load() {
  Guarded([&] {
    const bool binary = kAlwaysBinary || ActionProfileLevel() > 0;
    const auto path = binary ? GFXActionDatabase::BinaryFilePath : GFXActionDatabase::GFX_ACTION_DATABASE_FILE;
    const auto file =
        ResourceManager2::IsResourceExists(path) ? ResourceManager2::Instance().ReadBytes(path) : std::nullopt;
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
    if (!isRedirect) return GetGFXActionData(table->RedirectModelName, name, true);
    Console::Warning::WriteLine("GetGFXActionData: A Redirected gfx Cfg:{0} redirect to another Cfg:{1}", model,
                                table->RedirectModelName);
  }
  return _database->LoadData(model, name);
}

std::string GFXActionDataManager::GetAnimationModel(std::string_view model) {
  const GFXActionDataMap* table = GetGFXActionDataMap(model);
  return table ? table->AnimationModelPath : std::string();
}

}  // namespace quorvel
