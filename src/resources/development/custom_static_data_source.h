#pragma once

#include "foundation/file_util.h"

namespace quorvel {

/// Hands an open file to whoever adds it to an archive, from its start.
class CustomStaticDataSource {
 public:
  /// `inputStream` may be none.
  void SetStream(Ref<FileStream> inputStream) {
    _stream = std::move(inputStream);
    if (_stream) _stream->Seek(0);
  }
  const Ref<FileStream>& GetSource() const { return _stream; }

 private:
  Ref<FileStream> _stream;
};

}  // namespace quorvel
