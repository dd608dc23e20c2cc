#include "foundation/persistence/persistence.h"

#include "foundation/game_files.h"

namespace quorvel {

bool Persistence::JsonPersistence::Exists(std::string_view path) { return GameFiles::Exists(path); }

std::optional<Bytes> Persistence::ReadResource(std::string_view path) {
  const std::optional<RawBytes> read = GameFiles::Read(path);
  if (!read || !read->buffer) return std::nullopt;
  return Bytes(read->View().begin(), read->View().end());
}

}  // namespace quorvel
