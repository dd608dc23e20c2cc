/*
 * Stores values by property id in a list sorted by that id, and turns names into ids through one
 * table shared by the whole process. Setters pass through Change, which finds or adds the entry
 * and gives it a fresh stamp. Those for single values and textures skip this when nothing differs,
 * while the array setters stamp on every call. The name table is guarded by a mutex; the sets
 * themselves take no lock.
 */
#include "engine/render/assets/property_set.h"

#include <cstring>

#include "engine/reflect/registry.h"
#include "engine/render/assets/describe_property_values.h"
#include "engine/render/assets/texture.h"

namespace quorvel {
namespace {

/// Outlives the engine, so that ids may be kept in constants.
struct NameTable {
  struct Record {
    std::string name;
    // The id of the matching tiling property, or 0 until it is first asked for.
    int tiling = 0;
  };

  static NameTable& Get() {
    static NameTable table;
    return table;
  }
  // An id out of range, including a negative one, falls back to the blank record 0.
  Record& Of(int id) { return records[static_cast<size_t>(id) < records.size() ? id : 0]; }

  std::mutex mutex;
  // Starts with one blank record that is not in `ids`, so named properties count from 1. A deque
  // keeps references to its elements valid as it grows at the end, which the keys of `ids` and the
  // result of Name() rely on.
  std::deque<Record> records{1};
  std::unordered_map<std::string_view, int> ids;
};

// Counts from 1 across all sets, which leaves 0 free for a cleared one. Relaxed order is enough,
// as only the uniqueness of the number matters.
uint64_t NextStamp() {
  static std::atomic<uint64_t> last = 0;
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class Entries>
auto LowerBound(Entries& entries, PropertyId id) {
  return std::lower_bound(entries.begin(), entries.end(), id.Value(),
                          [](const PropertySet::Entry& entry, int value) { return entry.id.Value() < value; });
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
  NameTable& table = NameTable::Get();
  // Held over both search and insertion, so that two threads bringing the same new name get the
  // same id.
  const std::lock_guard lock(table.mutex);
  if (const auto found = table.ids.find(name); found != table.ids.end()) {
    _value = found->second;
    return;
  }
  _value = static_cast<int>(table.records.size());
  // The key must view the name inside the stored record, not the argument, whose characters may be
  // gone after the call.
  table.ids.emplace(table.records.emplace_back(NameTable::Record{std::string(name)}).name, _value);
}

const std::string& PropertyId::Name() const {
  NameTable& table = NameTable::Get();
  const std::lock_guard lock(table.mutex);
  return table.Of(_value).name;
}

PropertyId PropertyId::Tiling() const {
  NameTable& table = NameTable::Get();
  std::unique_lock lock(table.mutex);
  NameTable::Record& record = table.Of(_value);
  if (record.tiling == 0) {
    // The constructor below locks the same mutex, which is not recursive, so holding it here would
    // deadlock. Two threads may both get this far, but they find the same id and store the same
    // number.
    lock.unlock();
    const PropertyId tiling(record.name + "_ST");
    lock.lock();
    record.tiling = tiling.Value();
  }
  return record.tiling;
}

const PropertySet::Entry* PropertySet::FindValue(PropertyId id) const {
  const auto place = LowerBound(_entries, id);
  return place != _entries.end() && place->id == id ? &*place : nullptr;
}

// Inserting at the lower bound keeps the list sorted for the binary search. The caller should
// write the value through the returned reference at once, since a later insertion may move the
// entries.
PropertySet::Entry& PropertySet::Change(PropertyId id, PropertyKind kind) {
  auto place = LowerBound(_entries, id);
  if (place == _entries.end() || place->id != id) place = _entries.insert(place, Entry{.id = id});
  // Releases the old texture, so that GetTexture gives null once the property holds another kind.
  if (kind != PropertyKind::Texture) place->texture = nullptr;
  place->kind = kind;
  place->stamp = _stamp = NextStamp();
  return *place;
}

void PropertySet::Store(PropertyId id, PropertyKind kind, Vec4 value) {
  const Entry* old = FindValue(id);
  // Setting the float 2 twice leaves the stamp alone, but storing {2, 0, 0, 0} as a vector after
  // it counts as a change, because the kind differs.
  if (!old || old->kind != kind || old->vector != value) Change(id, kind).vector = value;
}

void PropertySet::SetFloat(PropertyId id, float value) { Store(id, PropertyKind::Float, {value, 0, 0, 0}); }
void PropertySet::SetVector(PropertyId id, Vec4 value) { Store(id, PropertyKind::Vector, value); }
void PropertySet::SetColor(PropertyId id, Color value) { Store(id, PropertyKind::Color, value.ToVec4()); }

Vec4 PropertySet::GetVector(PropertyId id) const {
  const Entry* entry = FindValue(id);
  return entry ? entry->vector : Vec4();
}

Mat4 PropertySet::GetMatrix(PropertyId id) const {
  Mat4 matrix;
  const Entry* entry = FindValue(id);
  // With fewer than 16 floats the default matrix is returned; floats past the sixteenth are
  // ignored.
  if (entry && entry->floats.size() >= 16) std::memcpy(&matrix[0].x, entry->floats.data(), sizeof matrix);
  return matrix;
}

void PropertySet::SetMatrix(PropertyId id, const Mat4& value) { SetFloats(id, {&value[0].x, 16}); }

void PropertySet::SetFloats(PropertyId id, std::span<const float> values) {
  Change(id, PropertyKind::Array).floats.assign(values.begin(), values.end());
}

void PropertySet::SetVectors(PropertyId id, std::span<const Vec4> values) {
  // Relies on Vec4 being four packed floats: 3 vectors are stored as 12 floats.
  SetFloats(id, {reinterpret_cast<const float*>(values.data()), values.size() * 4});
}

Ref<Texture> PropertySet::GetTexture(PropertyId id) const {
  const Entry* entry = FindValue(id);
  return entry ? entry->texture : nullptr;
}

void PropertySet::SetTexture(PropertyId id, Ref<Texture> texture) {
  const Entry* old = FindValue(id);
  if (old && old->kind == PropertyKind::Texture && old->texture == texture) return;
  // A null texture is stored as an entry too, not removed.
  Change(id, PropertyKind::Texture).texture = std::move(texture);
}

Vec4 PropertySet::TilingOf(PropertyId texture) const {
  const Entry* entry = FindValue(texture.Tiling());
  // x and y are the scale, z and w the offset; an unset property means scale 1 and offset 0.
  return entry ? entry->vector : Vec4(1, 1, 0, 0);
}

Vec2 PropertySet::TextureOffset(PropertyId texture) const {
  const Vec4 tiling = TilingOf(texture);
  return {tiling.z, tiling.w};
}

void PropertySet::SetTextureScale(PropertyId texture, Vec2 scale) {
  // Both halves share one vector, so the other half is read back first: a scale of (2, 2) on an
  // unset property stores {2, 2, 0, 0}.
  SetVector(texture.Tiling(), {scale, TextureOffset(texture)});
}

void PropertySet::SetTextureOffset(PropertyId texture, Vec2 offset) {
  SetVector(texture.Tiling(), {TextureScale(texture), offset});
}

void PropertySet::ClearValues() {
  _entries.clear();
  _stamp = 0;
}

void PropertySet::CopyValues(const PropertySet& other) { *this = other; }

void DescribePropertyBlock(reflect::Registry& types) {
  DescribePropertyValues(
      types.Class<PropertyBlock>("PropertyBlock").Constructor<>().Method("Clear", [](PropertyBlock& self) {
        self.ClearValues();
      }));
}

}  // namespace quorvel
