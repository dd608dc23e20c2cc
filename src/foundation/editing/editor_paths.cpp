/*
 * Locates the developers' trees and supplies path helpers for the editor. The trees are found when
 * the shared `Trees` is built, on which `pathNameList` relies for a reference that can be handed
 * out. `MakeFolder` cleans its path with `RemoveUpFolder` before it looks for a file name.
 */
#include "foundation/editing/editor_paths.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "foundation/register.h"

namespace quorvel {
namespace {

PathName FindTrees() {
  const std::string file = PathTools::Combine(Folders::Content(), "pathname.json", true);
  // A configuration that loads is taken whole; its fields are not filled up from the fixed names
  // below.
  if (std::optional<PathName> configured = JsonSerializer::Deserialize<PathName>(file)) return *configured;
  const std::string root = files::Absolute(files::Join(Folders::Content(), "../../.."));
  return {PathTools::Combine(root, "quorvel_art", true), PathTools::Combine(root, "quorvel_prg", true),
          PathTools::Combine(root, "quorvel_res", true)};
}

struct Trees {
  PathName pathNameList = FindTrees();
};

}  // namespace

const PathName& EditorPathManager::pathNameList() { return Global<Trees>().pathNameList; }

void EditorCnHelper::MakeFolder(std::string_view path) {
  std::string folder = RemoveUpFolder(path);
  // Must follow the clean-up, since a ".." left in the middle would count as a dot.
  // "a/x/../b/c.json" becomes "a/b/c.json", and then "a/b" is made.
  if (text::Contains(folder, ".")) folder = files::Parent(folder);
  try {
    // The caller learns of a failure only from the log, as the exception ends here.
    PathTools::MakeSureDirs(folder);
  } catch (const std::exception& failure) {
    Log::Error("Util::MakeFolder hit ExceException {0}, {1}", failure.what(), folder);
  }
}

std::string EditorCnHelper::RemoveUpFolder(std::string_view path) {
  std::vector<std::string> kept;
  // For "a/b/../c", "b" is kept, then removed by the "..", which gives "a/c". A leading ".." has
  // nothing to cancel and is kept.
  for (std::string& step : text::SplitAny(path, "/\\")) {
    // A ".." after another ".." stays: dropping the pair would point somewhere else.
    if (step == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else {
      kept.push_back(std::move(step));
    }
  }
  return text::Join(kept, "/");
}

void EditorCnHelper::GetIDSbyTemplateName(std::string_view templateName, std::vector<std::string>& ids) {
  if (templateName.empty()) return;
  const std::string folder = fmt::format("{}/resource/develop/common/data/{}", PathTools::RootResPath(), templateName);
  const std::string prefix = fmt::format("{}_", templateName);
  // Replaces what `ids` held rather than adding to it, so a missing folder leaves it empty.
  ids = PathTools::GetFiles(folder, "*.json", files::Depth::Top).value_or(std::vector<std::string>());
  // For the template "item", the file "item_12.json" gives the id "12".
  for (std::string& id : ids) id = text::Replace(text::Replace(files::Name(id), prefix, ""), ".json", "");
}

void DescribeEditorPaths(reflect::Registry& types) {
  types.Struct<PathName>("Framework.Editor.PathName")
      .Field("art", &PathName::art)
      .Field("prg", &PathName::prg)
      .Field("res", &PathName::res);
}

}  // namespace quorvel
