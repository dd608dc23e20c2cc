#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "resources/packages/package_file_builder.h"

namespace quorvel {

/// A developer's three buttons: pack a folder, compare the package with it, and unpack it.
class TestPackageFileBuilder final : public Component {
 public:
  /// Logs an error for each file whose copy in the package differs. A source that cannot be read throws.
  static void CheckDiff(std::string_view baseRoot, std::string_view packageRoot);
  /// Writes the package's files below the parent of `unpackPath`; a file that fails is logged and skipped.
  static void Unpack(std::string_view packPath, std::string_view unpackPath);
  static void OutPutFolderSize(std::ostream& writer, const PackageFileBuilder::FolderSize& folderSize, int depth);

  std::string basePath;
  std::string packPath;
  std::string unpackPath;

 private:
  void OnGui() override;
  bool HasBaseAndPackPaths() const;
};

void DescribeTestPackageFileBuilder(reflect::Registry& types);

}  // namespace quorvel
