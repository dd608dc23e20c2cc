#include "resources/packages/register.h"

#include "engine/reflect/registry.h"
#include "resources/packages/package_file.h"
#include "resources/packages/package_file_builder.h"
#include "resources/packages/test_package_file_builder.h"

namespace quorvel {

void RegisterPackageFiles(reflect::Registry& types) {
  DescribePackageFileInfo(types);
  DescribePackageFileBuilder(types);
  DescribeTestPackageFileBuilder(types);
}

}  // namespace quorvel
