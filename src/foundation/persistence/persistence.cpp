#include "foundation/persistence/persistence.h"

#include "resources/raw/raw_bytes.h"
#include "resources/resource_manager.h"

namespace quorvel {

bool Persistence::JsonPersistence::Exists(std::string_view path) {
  return ResourceManager2::Instance().CheckResourceName(path);
}

std::optional<Bytes> Persistence::ReadResource(std::string_view path) {
  const std::optional<RawBytes> read = ResourceManager2::Instance().ReadBytes(path);
  if (!read || !read->buffer) return std::nullopt;
  return Bytes(read->View().begin(), read->View().end());
}

}  // namespace quorvel
