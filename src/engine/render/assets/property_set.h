#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Texture;

/// The number of a shader property's name: never 0, and the same for the whole process. Keep it on hot paths.
class PropertyId {
 public:
  constexpr PropertyId(int value = 0) : _value(value) {}
  PropertyId(std::string_view name);
  PropertyId(const char* name) : PropertyId(std::string_view(name)) {}
  PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}

  constexpr int Value() const { return _value; }
  /// Empty for a number that was never given out.
  const std::string& Name() const;
  /// The vector "<name>_ST" that holds a texture's scale (xy) and offset (zw).
  PropertyId Tiling() const;
  bool operator==(const PropertyId&) const = default;

 private:
  int _value;
};

enum class PropertyKind { Float, Vector, Color, Texture, Array };

/// Values for shader properties. A missing one reads as zero or none; ints are kept as floats, colours as vectors.
class PropertySet {
 public:
  struct Entry {
    PropertyId id;
    PropertyKind kind = PropertyKind::Float;
    /// Differs after every change, so that the device can skip what it has sent.
    uint64_t stamp = 0;
    Vec4 vector;
    Ref<Texture> texture;
    /// Arrays and matrices.
    std::vector<float> floats;
  };

  float GetFloat(PropertyId id) const { return GetVector(id).x; }
  void SetFloat(PropertyId id, float value);
  int GetInt(PropertyId id) const { return ToInt(GetFloat(id)); }
  void SetInt(PropertyId id, int value) { SetFloat(id, static_cast<float>(value)); }
  Vec4 GetVector(PropertyId id) const;
  void SetVector(PropertyId id, Vec4 value);
  Color GetColor(PropertyId id) const { return Color(GetVector(id)); }
  void SetColor(PropertyId id, Color value);
  /// A missing one reads as the identity.
  Mat4 GetMatrix(PropertyId id) const;
  void SetMatrix(PropertyId id, const Mat4& value);
  void SetFloats(PropertyId id, std::span<const float> values);
  void SetVectors(PropertyId id, std::span<const Vec4> values);
  Ref<Texture> GetTexture(PropertyId id) const;
  void SetTexture(PropertyId id, Ref<Texture> texture);

  /// Scale (1, 1) and offset (0, 0) until they are set.
  Vec2 TextureScale(PropertyId texture) const { return TilingOf(texture); }
  void SetTextureScale(PropertyId texture, Vec2 scale);
  Vec2 TextureOffset(PropertyId texture) const;
  void SetTextureOffset(PropertyId texture, Vec2 offset);

  /// Null when the property has no value here.
  const Entry* FindValue(PropertyId id) const;
  std::span<const Entry> Values() const { return _entries; }
  bool IsEmpty() const { return _entries.empty(); }
  void ClearValues();
  /// Replaces all values by those of `other`.
  void CopyValues(const PropertySet& other);
  /// Equal stamps mean equal content.
  uint64_t Stamp() const { return _stamp; }

 private:
  Vec4 TilingOf(PropertyId texture) const;
  void Store(PropertyId id, PropertyKind kind, Vec4 value);
  Entry& Change(PropertyId id, PropertyKind kind);

  /// Sorted by id.
  std::vector<Entry> _entries;
  uint64_t _stamp = 0;
};

/// Values that one renderer draws with in place of its materials' own.
class PropertyBlock : public Object, public PropertySet {};

void DescribePropertyBlock(reflect::Registry& types);

}  // namespace quorvel
