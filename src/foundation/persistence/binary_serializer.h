#pragma once

#include <string_view>

#include "engine/base/files.h"
#include "foundation/persistence/loaded.h"

namespace quorvel {

/// Graphs of described objects as bytes; see docs/formats/object_graph.md. Shared objects stay shared, and every
/// object keeps its class. Each failure reaches the caller.
class BinarySerializer {
 public:
  template <class T>
  static void Serialize(ByteWriter& s, const T& o) {
    Write(s, reflect::ViewOf(o));
  }
  template <class T>
  static void Serialize(std::string_view filePath, const T& o) {
    ByteWriter bytes;
    Serialize(bytes, o);
    files::Write(filePath, bytes.Data());
  }

  /// None when none was stored; throws when what was stored is no `T`.
  template <class T>
  static Loaded<T> Deserialize(ByteReader& s) {
    Loaded<T> root;
    Read(s, reflect::ViewOf(root));
    return root;
  }
  template <class T>
  static Loaded<T> Deserialize(std::string_view filePath) {
    const Bytes bytes = files::Read(filePath);
    ByteReader reader(bytes);
    return Deserialize<T>(reader);
  }

 private:
  static void Write(ByteWriter& bytes, const reflect::View& root);
  static void Read(ByteReader& bytes, const reflect::View& root);
};

}  // namespace quorvel
