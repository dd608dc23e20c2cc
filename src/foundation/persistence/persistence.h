#pragma once

#include "foundation/persistence/binary_serializer.h"
#include "foundation/persistence/json_serializer.h"

namespace quorvel {

struct Serializer {
  static constexpr JsonSerializer json{};
  static constexpr BinarySerializer bin{};
};

/// Loads records by resource name, from wherever the resource facade finds them; saves them to files.
class Persistence {
 public:
  struct JsonPersistence {
    /// None when the resource cannot be read. Text that does not parse gives none as well, logged by the JSON reader as
    /// every JSON read is, rather than failing the call: the cutscene lists' readers turn that none into their own
    /// failure, and the readers of stored data would rather go on without a record than stop.
    template <class T>
    static Loaded<T> Load(std::string_view path) {
      const std::optional<Bytes> bytes = ReadResource(path);
      return bytes ? JsonSerializer::Deserialize<T>(*bytes, path) : Loaded<T>();
    }
    /// From the file system.
    template <class T>
    static Loaded<T> LoadFile(std::string_view path) {
      return JsonSerializer::Deserialize<T>(path);
    }
    template <class T>
    static void Save(std::string_view path, const T& o) {
      JsonSerializer::Serialize(path, o);
    }
    /// Whether there is a resource of that name.
    static bool Exists(std::string_view path);
  };

  struct BinaryPersistence {
    template <class T>
    static Loaded<T> Load(std::string_view path) {
      const std::optional<Bytes> bytes = ReadResource(path);
      if (!bytes) return {};
      ByteReader reader(*bytes);
      return BinarySerializer::Deserialize<T>(reader);
    }
    template <class T>
    static void Save(std::string_view path, const T& o) {
      BinarySerializer::Serialize(path, o);
    }
  };

  static constexpr JsonPersistence json{};

  /// Whether there is a file at that path.
  static bool Exists(std::string_view path) { return files::IsFile(path); }

 private:
  /// A copy, since an after-load hook may read another resource into the shared buffer.
  static std::optional<Bytes> ReadResource(std::string_view path);
};

}  // namespace quorvel
