#pragma once

#include <tiny_gltf.h>

#include "engine/base/bytes.h"
#include "engine/base/math/math.h"

namespace quorvel::gltf {

/// A parsed glTF file, with checked access to its binary data. Whatever is wrong with it throws.
class Document : public tinygltf::Model {
 public:
  /// Either form of the file. It may embed its buffers and images, but never makes another file be read.
  explicit Document(ByteView file);

  /// An accessor of `T`'s width, or of a smaller one: missing components keep those of `blank`.
  template <class T>
  std::vector<T> ReadFloats(int accessor, T blank = {}) const {
    const Elements elements = ElementsOf(accessor, sizeof(T) / sizeof(float));
    std::vector<T> values(elements.count, blank);
    for (size_t i = 0; i < elements.count; ++i) elements.Read(i, reinterpret_cast<float*>(&values[i]));
    return values;
  }
  std::vector<uint32_t> ReadIndices(int accessor) const;
  /// The encoded picture; empty for one that lies in another file.
  ByteView ImageBytes(int image) const;

 private:
  struct Elements {
    ByteView bytes;
    size_t count = 0, stride = 0;
    int width = 0, type = 0;
    bool normalized = false;

    double ReadComponent(ByteReader& reader) const;
    void Read(size_t index, float* into) const;
  };

  Elements ElementsOf(int accessor, int maxWidth) const;
  ByteView ViewBytes(int view) const;
};

}  // namespace quorvel::gltf
