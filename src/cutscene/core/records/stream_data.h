#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cutscene/core/records/data_type.h"
#include "engine/base/bytes.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"

namespace quorvel::cinema {

/// The stored form of one field. Numbers, enumerations and vectors lie as they do in memory.
template <class T>
void ReadValue(ByteReader& reader, T& value) {
  value = reader.Read<T>();
}
template <class T>
void WriteValue(ByteWriter& writer, const T& value) {
  writer.Write<T>(value);
}
void ReadValue(ByteReader& reader, std::string& value);
void ReadValue(ByteReader& reader, Quat& value);
void ReadValue(ByteReader& reader, Color& value);
void WriteValue(ByteWriter& writer, const std::string& value);
void WriteValue(ByteWriter& writer, const Quat& value);
void WriteValue(ByteWriter& writer, const Color& value);
template <class T>
void WriteValue(ByteWriter& writer, const std::vector<T>& values) {
  writer.WriteCount(values.size());
  for (const T& value : values) WriteValue(writer, value);
}

/// The hash of one field; hashes combine by exclusive or. A shared object counts by its identity, and a field of a
/// kind that has no hash adds nothing.
template <class T>
size_t FieldHash(const T& value) {
  if constexpr (std::is_same_v<T, Color>) {
    return FieldHash(value.ToVec4());
  } else if constexpr (requires {
                         typename T::value_type;
                         value.begin();
                         value.end();
                       } &&
                       !std::is_same_v<T, std::string>) {
    size_t hash = 0;
    for (const auto& item : value) hash = hash * 31 + FieldHash(item);
    return hash;
  } else if constexpr (requires {
                         value.length();
                         value[0];
                       } &&
                       !std::is_same_v<T, std::string>) {
    size_t hash = 0;
    for (int i = 0; i < value.length(); ++i) hash = hash * 31 + std::hash<float>{}(value[i]);
    return hash;
  } else if constexpr (requires { value.get(); }) {
    return std::hash<const void*>{}(value.get());
  } else if constexpr (requires { value.Get(); }) {
    return std::hash<const void*>{}(value.Get());
  } else if constexpr (std::is_default_constructible_v<std::hash<T>>) {
    return std::hash<T>{}(value);
  } else {
    return 0;
  }
}

class IStreamData {
 public:
  virtual ~IStreamData() = default;
  virtual int TypeId() const = 0;
  virtual void Read(ByteReader& reader) = 0;
  virtual void Write(ByteWriter& writer) = 0;
};

/// A record that is stored as one self-sizing block; see docs/formats/cutscene.md.
class StreamDataBase : public Object, public IStreamData {
 public:
  static constexpr int kHeaderSize = 10;
  static constexpr int16_t kVersion = 6;

  int TypeId() const override { return mTypeId; }
  /// Ends behind the block, however much of it the record knows. Damage throws a `FormatFailure`.
  void Read(ByteReader& reader) override;
  void Write(ByteWriter& writer) override;
  virtual bool Equals(const StreamDataBase& other) const { return this == &other; }
  /// Equal records have equal hashes.
  virtual size_t Hash() const { return std::hash<const void*>{}(this); }

  /// Whether the reader is still inside this block, so that a field that older writers lack may be read.
  bool CanSave(const ByteReader& reader) const { return BytesLeft(reader) > 0; }

  /// Whether both hold equal records equally often, in any order. The items of `a` are counted by their hash and
  /// their own equality, and those of `b` are taken from the counts.
  template <class T>
  static bool CompareLists(const std::vector<Ref<T>>& a, const std::vector<Ref<T>>& b) {
    if (a.size() != b.size()) return false;
    struct Counted {
      const T* item;
      int count;
    };
    std::unordered_map<size_t, std::vector<Counted>> counts;
    const auto find = [&](std::vector<Counted>& same, const T& item) {
      return std::ranges::find_if(same, [&](const Counted& counted) { return counted.item->Equals(item); });
    };
    for (const Ref<T>& item : a) {
      std::vector<Counted>& same = counts[item->Hash()];
      if (const auto found = find(same, *item); found != same.end()) {
        ++found->count;
      } else {
        same.push_back({item.Get(), 1});
      }
    }
    for (const Ref<T>& item : b) {
      std::vector<Counted>& same = counts[item->Hash()];
      const auto found = find(same, *item);
      if (found == same.end() || found->count == 0) return false;
      --found->count;
    }
    return true;
  }

 protected:
  virtual void PreRead(ByteReader& reader) { mBlockBeg = reader.Position(); }
  /// An override calls its base first.
  virtual void OnRead(ByteReader& reader);
  virtual void AfterRead(ByteReader& reader) { GotoBlockEnd(reader); }
  virtual void PreWrite(ByteWriter& writer) { mBlockBeg = writer.Size(); }
  virtual void OnWrite(ByteWriter& writer);
  virtual void AfterWrite(ByteWriter& writer) { WriteBlockSize(writer); }

  void GotoBlockEnd(ByteReader& reader) const;
  void WriteBlockSize(ByteWriter& writer);

  template <class Action>
  void CheckBlockSize(const ByteReader& reader, Action action) const {
    if (CanSave(reader)) action();
  }

  template <class T>
  void ReadField(ByteReader& reader, T& field) const {
    ReadValue(reader, field);
  }
  /// A list of plain values, which must fit in the rest of the block.
  template <class T>
  void ReadField(ByteReader& reader, std::vector<T>& field) const {
    const int count = ReadListCount(reader);
    const int64_t itemSize = std::is_same_v<T, std::string> ? 1 : sizeof(T);
    if (count * itemSize > BytesLeft(reader)) Fail<FormatFailure>("a list of {} items overruns its block", count);
    field.resize(reader.CheckCount(count, itemSize));
    for (T& item : field) ReadValue(reader, item);
  }

  /// Not held against the bytes left: lists grow item by item, so a file that is cut short keeps its first items.
  static int ReadListCount(ByteReader& reader);
  /// A count that may be 0 or less. A positive one whose items, of at least `minItemSize` bytes each, cannot fit in
  /// the rest of the block fails as cut data does, before anything is made for them.
  int ReadCountWithin(ByteReader& reader, int64_t minItemSize) const;

  /// Reads the block as a `T` for its type id, then again into what `make` gives for that. None when it gives none.
  template <class T, class Make>
  static Ref<T> ReadMade(ByteReader& reader, Make make) {
    const size_t start = reader.Position();
    const Ref<T> probe = MakeRef<T>();
    probe->Read(reader);
    const Ref<T> made = make(probe->mTypeId);
    if (!made) {
      ReportUnknownType(probe->mTypeId);
      return nullptr;
    }
    reader.Seek(start);
    made->Read(reader);
    return made;
  }

  template <class T, class Make>
  static void ReadList(ByteReader& reader, std::vector<Ref<T>>& list, Make make) {
    const int count = ReadListCount(reader);
    list.clear();
    for (int i = 0; i < count; ++i) {
      if (Ref<T> item = ReadMade<T>(reader, make)) list.push_back(std::move(item));
    }
  }

  template <class T>
  static void WriteList(ByteWriter& writer, const std::vector<Ref<T>>& list) {
    writer.WriteCount(list.size());
    for (const Ref<T>& item : list) item->Write(writer);
  }

  int32_t mBlockSize = 0;
  int64_t mBlockBeg = 0;
  int16_t mBlockVer = 1;
  int32_t mTypeId = 0;

 private:
  int64_t BytesLeft(const ByteReader& reader) const {
    return mBlockBeg + mBlockSize - static_cast<int64_t>(reader.Position());
  }
  static void ReportUnknownType(int typeId);
};

}  // namespace quorvel::cinema
