#include "resources/packages/test_package_file_builder.h"

#include <algorithm>
#include <ostream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "foundation/persistence/json_serializer.h"

namespace quorvel {
namespace {

constexpr int64_t kPackageSize = 5 * 1024 * 1024;
constexpr float kButtonSize = 200;

std::string Normal(std::string_view folder) {
  return std::string(text::TrimEnd(text::Replace(folder, "\\", "/"), "/"));
}

/// A package that `Build2` wrote, with the list of its names.
struct ListedPackage {
  explicit ListedPackage(const std::string& folder)
      : package(folder, std::string(PackageFile::PACKAGE_FILE)),
        names(Require(
                  JsonSerializer::Deserialize<PackageFileBuilder::OutInfo>(PackageFileBuilder::OutInfo::PathIn(folder)))
                  .resNames) {}

  PackageFile package;
  std::vector<std::string> names;
};

bool Button(float column, std::string_view label) {
  return Gui::Button(label, Rect{kButtonSize * column, 0, kButtonSize, kButtonSize});
}

}  // namespace

void TestPackageFileBuilder::OnGui() {
  if (Button(0, "Pack") && HasBaseAndPackPaths()) PackageFileBuilder::Build2(basePath, packPath, kPackageSize);
  if (Button(1, "CheckDiff") && HasBaseAndPackPaths()) CheckDiff(basePath, packPath);
  if (!Button(2, "Unpack")) return;
  if (packPath.empty() || unpackPath.empty()) {
    return Log::Error("=====PathError packPath:{0}  unpackPath:{1}", packPath, unpackPath);
  }
  Unpack(packPath, unpackPath);
}

bool TestPackageFileBuilder::HasBaseAndPackPaths() const {
  const bool hasBoth = !basePath.empty() && !packPath.empty();
  if (!hasBoth) Log::Error("=====PathError basePath:{0}  packPath:{1}", basePath, packPath);
  return hasBoth;
}

void TestPackageFileBuilder::CheckDiff(std::string_view baseRoot, std::string_view packageRoot) {
  const ListedPackage listed(Normal(packageRoot));
  for (const std::string& name : listed.names) {
    const Bytes source = files::Read(files::SafeJoin(files::Parent(Normal(baseRoot)), name));
    const std::optional<RawBytes> copy = listed.package.ReadBytes(name);
    if (!copy || copy->View().size() != source.size()) {
      Log::Error("-----bytes Size Diff{}", name);
    } else if (!std::ranges::equal(copy->View(), source)) {
      Log::Error("-----bytes Diff {}", name);
    }
  }
  Log::Info("======Check End");
}

void TestPackageFileBuilder::Unpack(std::string_view packPath, std::string_view unpackPath) {
  const std::string folder = Normal(unpackPath);
  PackageFileBuilder::MakeFolder(folder);
  const ListedPackage listed(Normal(packPath));
  for (const std::string& name : listed.names) {
    Guarded([&] {
      const std::string target = files::SafeJoin(files::Parent(folder), name);
      const std::optional<RawBytes> bytes = listed.package.ReadBytes(name);
      if (!bytes) Fail<IoFailure>("{} cannot be read from the package", name);
      files::Write(target, bytes->View());
    });
  }
  Log::Info("======Unpack End");
}

void TestPackageFileBuilder::OutPutFolderSize(std::ostream& writer, const PackageFileBuilder::FolderSize& folderSize,
                                              int depth) {
  for (int level = 0; level < depth; ++level) writer << "===>";
  writer << fmt::format(" {}({})\n", folderSize.path, folderSize.size);
  for (const auto& child : folderSize.childFolders) OutPutFolderSize(writer, child, depth + 1);
}

void DescribeTestPackageFileBuilder(reflect::Registry& types) {
  types.Class<TestPackageFileBuilder, Component>("TestPackageFileBuilder")
      .Field("basePath", &TestPackageFileBuilder::basePath)
      .Field("packPath", &TestPackageFileBuilder::packPath)
      .Field("unpackPath", &TestPackageFileBuilder::unpackPath);
}

}  // namespace quorvel
