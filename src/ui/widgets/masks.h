#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/graphics/clip_mask.h"

namespace quorvel {

class Renderer;
class SceneObject;

/// Shows the listed objects whose bits are in its mask, as far as those of its kind above it allow.
class InstanceActivedByMask : public Component {
 public:
  struct Item {
    static constexpr int MaxLength = 31;
    Handle<SceneObject> instance;
    int mask = 0;
  };

  /// Both throw for more than `Item::MaxLength`, and show nothing anew.
  const std::vector<Item>& items() const { return _items; }
  void SetItems(std::vector<Item> list);
  /// The names of the bits, lowest first.
  const std::vector<std::string>& masks() const { return _masks; }
  void SetMasks(std::vector<std::string> names);
  int ActiveByMask() const { return _active_by_mask; }
  void SetActiveByMask(int mask);

  /// An unknown name has no bit.
  int NameToMask(const std::vector<std::string>& names) const;
  std::optional<std::vector<std::string>> MaskToName(int mask) const;
  /// Applies `mask` without keeping it.
  void DisplayFilter(int mask);
  /// The index of the lowest set bit; 0 for 0.
  static int Low1Bit(int x);
  /// The de Bruijn table behind `Low1Bit`.
  static constexpr std::array<int, 32> debruijn{0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                                31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};

 private:
  friend void DescribeMasks(reflect::Registry& types);
  /// What an ancestor says about one of the objects.
  struct Condition {
    Handle<InstanceActivedByMask> ancestor;
    Item item;
  };

  void OnEnable() override;
  void OnFirstFrame() override { first_started = true; }
  void CollectConditions();

  std::vector<Item> _items;
  std::vector<std::string> _masks;
  int _active_by_mask = -1;
  std::vector<Condition> _interested_items;
  bool first_started = false;
};

/// A mask that also clips renderers, whose shaders read its world rectangle from "_MinX" to "_MaxY".
class MaskEx : public ClipMask {
 public:
  /// They get the rectangle as it is now, and again when a group above changes.
  void MaskParticles(std::vector<Handle<Renderer>> renderers);
  void OnGroupChanged() override {
    ClipMask::OnGroupChanged();
    _maskParticles();
  }

  /// The world rectangle last handed to the renderers.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;

 private:
  void _maskParticles();

  std::vector<Handle<Renderer>> toMaskRenders;
};

void DescribeMasks(reflect::Registry& types);

}  // namespace quorvel
