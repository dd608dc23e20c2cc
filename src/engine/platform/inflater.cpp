#include "engine/platform/inflater.h"

#include <libdeflate.h>

#include <new>

namespace quorvel {

Inflater::Inflater() : _libraryInflater(libdeflate_alloc_decompressor()) {
  if (!_libraryInflater) throw std::bad_alloc();
}

Inflater& Inflater::ForThisThread() {
  thread_local const std::unique_ptr<Inflater> inflater = std::make_unique<Inflater>();
  return *inflater;
}

void Inflater::FreeLibraryInflater::operator()(libdeflate_decompressor* inflater) const {
  libdeflate_free_decompressor(inflater);
}

bool Inflater::Inflate(std::span<const uint8_t> packed, std::span<uint8_t> into) {
  // Without a count of the bytes given, the library fails a stream that does not fill the output exactly.
  uint8_t nothing = 0;
  return libdeflate_deflate_decompress(_libraryInflater.get(), packed.data(), packed.size(),
                                       into.empty() ? &nothing : into.data(), into.size(),
                                       nullptr) == LIBDEFLATE_SUCCESS;
}

}  // namespace quorvel
