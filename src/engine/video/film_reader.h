#pragma once

#include <memory>

#include "engine/base/bytes.h"

namespace quorvel {

class Bitmap;

/// Decodes the pictures of an MP4, Matroska, Ogg or AVI film in order. Its sound is not read.
class FilmReader {
 public:
  /// Throws when `file` is no film, or has no first picture.
  explicit FilmReader(Bytes file);
  ~FilmReader();

  /// In seconds.
  double Length() const;
  /// Moves on to the last picture that is due at `seconds`, and answers whether that is another one.
  /// Throws when the film is damaged.
  bool Advance(double seconds);
  /// Whether the last picture has had its time at `seconds`.
  bool HasEnded(double seconds) const;
  void Rewind();
  Bitmap Picture();

 private:
  struct Decoder;
  std::unique_ptr<Decoder> _decoder;
};

}  // namespace quorvel
