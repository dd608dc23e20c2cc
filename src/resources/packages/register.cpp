#include "resources/packages/register.h"

#include "engine/reflect/registry.h"
#include "resources/packages/test_package_file_builder.h"

namespace quorvel {

void RegisterPackageFiles(reflect::Registry& types) {
  types.Struct<PackageFileInfo>("PackageFileInfo")
      .Field("packageIndex", &PackageFileInfo::packageIndex)
      .Field("offset", &PackageFileInfo::offset)
      .Field("length", &PackageFileInfo::length);
  types.Struct<PackageFileBuilder::OutInfo>("PackageFileBuilder.OutInfo")
      .Field("packageNames", &PackageFileBuilder::OutInfo::packageNames)
      .Field("resNames", &PackageFileBuilder::OutInfo::resNames)
      .Field("infos", &PackageFileBuilder::OutInfo::infos);
  types.Class<TestPackageFileBuilder, Component>("TestPackageFileBuilder")
      .Field("basePath", &TestPackageFileBuilder::basePath)
      .Field("packPath", &TestPackageFileBuilder::packPath)
      .Field("unpackPath", &TestPackageFileBuilder::unpackPath);
}

}  // namespace quorvel
