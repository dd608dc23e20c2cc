#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// The developers' art, program and resource trees.
struct PathName {
  std::string art;
  std::string prg;
  std::string res;
};

class EditorPathManager {
 public:
  /// From "pathname.json" in the data folder, else fixed names three levels above it. Read once.
  static const PathName& pathNameList();
};

class EditorCnHelper {
 public:
  /// Makes the missing folders of a path; one with a "." anywhere is taken for a file's. A failure is logged.
  static void MakeFolder(std::string_view path);
  /// With forward slashes, and each ".." cancelled against the folder before it.
  static std::string RemoveUpFolder(std::string_view path);
  /// The ids of a data template's JSON record files. An empty name leaves `ids` alone; a missing folder has none.
  static void GetIDSbyTemplateName(std::string_view templateName, std::vector<std::string>& ids);
};

}  // namespace quorvel
