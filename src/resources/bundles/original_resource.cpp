/*
 * Keeps the reference count and the release flag of a resource, and writes its debug text.
 */
#include "resources/bundles/original_resource.h"

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "foundation/path_tools.h"
#include "resources/loading/resource_object.h"

namespace quorvel {

void OriginalResource::IncreaseReferenceCount(IReferenceTaker* taker) {
  // Cancels a release that is due: the bundle queue drops entries whose flag is off.
  ToRelease = false;
  _counter.IncreaseRefreenceCount(taker);
}

void OriginalResource::DecreaseReferenceCount(IReferenceTaker* taker) {
  _counter.DecreaseRefreenceCount(taker);
  if (CanRelease()) ToRelease = true;
}

std::string OriginalResource::DebugInfo() const {
  // A BundleResource named "ui" with 2 references gives "(Bundle)ui(2)".
  return fmt::format("({}){}({})", text::Replace(ClassNameOf(this), "Resource", ""), _name, ReferenceCount());
}

std::string WriteResourceReport(std::string_view fileName, std::string_view text) {
  const std::string path = files::Join(PathTools::GameDataPath(), fileName);
  files::WriteText(path, text);
  return path;
}

}  // namespace quorvel
