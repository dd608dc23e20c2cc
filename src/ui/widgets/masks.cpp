/*
 * Switches scene objects on and off by bit masks, and hands a clip rectangle to renderers.
 * `InstanceActivedByMask` keeps a current mask and shows an item when the two share a bit, unless
 * an ancestor that lists the same object forbids it; those ancestor conditions are collected on
 * enabling, before the first display. `MaskEx` remembers its renderers so that a group change can
 * send them the new rectangle.
 */
#include "ui/widgets/masks.h"

#include <bit>

#include "engine/reflect/registry.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/rect_transform.h"

namespace quorvel {
namespace {

// With at most 31 entries the highest bit is `1 << 30`, which keeps named masks clear of the sign
// bit of an `int`.
void CheckLength(size_t length) {
  constexpr int kLimit = InstanceActivedByMask::Item::MaxLength;
  if (length > size_t{kLimit}) Fail<RangeFailure>("Too many buttons for ButtonGroup, MaxLength:{}!", kLimit);
}

}  // namespace

void InstanceActivedByMask::SetItems(std::vector<Item> list) {
  CheckLength(list.size());
  _items = std::move(list);
}

void InstanceActivedByMask::SetMasks(std::vector<std::string> names) {
  CheckLength(names.size());
  _masks = std::move(names);
}

// The mask is stored before the display is refreshed; setting the same value again touches no
// object.
void InstanceActivedByMask::SetActiveByMask(int mask) {
  if (std::exchange(_active_by_mask, mask) != mask) DisplayFilter(mask);
}

int InstanceActivedByMask::NameToMask(const std::vector<std::string>& names) const {
  int mask = 0;
  for (const std::string& name : names) {
    if (const auto found = std::ranges::find(_masks, name); found != _masks.end())
      mask |= 1 << (found - _masks.begin());
  }
  return mask;
}

// Zero gives no list at all, while a mask whose bits have no names gives an empty one. With names
// a, b, c, mask 5 gives a and c.
std::optional<std::vector<std::string>> InstanceActivedByMask::MaskToName(int mask) const {
  if (mask == 0) return std::nullopt;
  std::vector<std::string> names;
  for (size_t bit = 0; bit < _masks.size(); ++bit) {
    if ((mask >> bit & 1) != 0) names.push_back(_masks[bit]);
  }
  return names;
}

// `bits & -bits` isolates the lowest set bit, and the product's top five bits index the table. For
// 12 the isolated bit is 4, the index is 3 and the result is 2. Unsigned arithmetic makes the
// wrap-around well defined.
int InstanceActivedByMask::Low1Bit(int x) {
  const auto bits = static_cast<uint32_t>(x);
  return debruijn[((bits & (0u - bits)) * 0x077CB531u) >> 27];
}

void InstanceActivedByMask::DisplayFilter(int mask) {
  // Iterates over a copy, so a change to `_items` while objects are being switched cannot
  // invalidate the loop.
  for (const Item& item : std::vector(_items)) {
    // An ancestor's entry for this object vetoes it when that entry shares no bit with the
    // ancestor's present mask: entry 4 under mask 1 hides the object, whatever the local mask
    // says. A condition whose ancestor is gone no longer counts.
    const auto forbids = [&](const Condition& outer) {
      return outer.ancestor && outer.item.instance == item.instance &&
             (outer.item.mask & outer.ancestor->_active_by_mask) == 0;
    };
    if (item.instance)
      item.instance->SetActive((mask & item.mask) != 0 && std::ranges::none_of(_interested_items, forbids));
  }
}

void InstanceActivedByMask::OnEnable() {
  // Enabling before the first frame collects the conditions anew; later enabling reuses them,
  // though the ancestors' masks are still read live.
  if (!first_started) CollectConditions();
  DisplayFilter(_active_by_mask);
}

void InstanceActivedByMask::CollectConditions() {
  _interested_items.clear();
  // Starts at the parent, so that the component does not become a condition on itself, and goes on
  // to the root, since several ancestors may list the same object.
  for (Handle<Transform> above = GetTransform()->Parent(); above; above = above->Parent()) {
    const auto ancestor = above->GetComponent<InstanceActivedByMask>();
    if (!ancestor) continue;
    for (const Item& item : ancestor->_items) {
      if (std::ranges::count(_items, item.instance, &Item::instance) != 0)
        _interested_items.push_back({ancestor, item});
    }
  }
}

void MaskEx::MaskParticles(std::vector<Handle<Renderer>> renderers) {
  toMaskRenders = std::move(renderers);
  _maskParticles();
}

void MaskEx::_maskParticles() {
  // Corners 0 and 2 are taken as the lower left and the upper right, which describes the rectangle
  // as long as it is not rotated.
  const std::array<Vec3, 4> corners = GetRectTransform()->WorldCorners();
  minX = corners[0].x;
  minY = corners[0].y;
  maxX = corners[2].x;
  maxY = corners[2].y;
  for (const Handle<Renderer>& renderer : toMaskRenders) {
    if (!renderer) continue;
    PropertySet& values = renderer->Properties();
    values.SetFloat("_MinX", minX);
    values.SetFloat("_MinY", minY);
    values.SetFloat("_MaxX", maxX);
    values.SetFloat("_MaxY", maxY);
  }
}

void DescribeMasks(reflect::Registry& types) {
  using ByMask = InstanceActivedByMask;
  types.Struct<ByMask::Item>("Framework.UI.InstanceActivedByMask.Item")
      .Field("instance", &ByMask::Item::instance)
      .Field("mask", &ByMask::Item::mask)
      .StaticField("MaxLength", &ByMask::Item::MaxLength);
  // Writing the field `_active_by_mask` stores a mask without refreshing the display, unlike the
  // property `ActiveByMask`. `NameToMask` is offered for a list and for a single name.
  types.Class<ByMask, Component>("Framework.UI.InstanceActivedByMask")
      .Property("items", &ByMask::items, &ByMask::SetItems, reflect::kStored)
      .Property("masks", &ByMask::masks, &ByMask::SetMasks, reflect::kStored)
      .Property("ActiveByMask", &ByMask::ActiveByMask, &ByMask::SetActiveByMask)
      .Field("_active_by_mask", &ByMask::_active_by_mask, reflect::kHidden)
      .Method("NameToMask", &ByMask::NameToMask)
      .Method("MaskToName", &ByMask::MaskToName)
      .Method("DisplayFilter", &ByMask::DisplayFilter)
      .StaticMethod("Low1Bit", &ByMask::Low1Bit)
      .Method("OnEnable", [](ByMask& self) { self.OnEnable(); })
      .Method("Start", [](ByMask& self) { self.OnFirstFrame(); })
      .Method("NameToMask", [](ByMask& self, const std::string& name) { return self.NameToMask({name}); });
  types.Class<MaskEx, ClipMask>("Framework.UI.MaskEx")
      .Method("MaskParticles", &MaskEx::MaskParticles)
      .Field("minX", &MaskEx::minX, reflect::kUnstored)
      .Field("minY", &MaskEx::minY, reflect::kUnstored)
      .Field("maxX", &MaskEx::maxX, reflect::kUnstored)
      .Field("maxY", &MaskEx::maxY, reflect::kUnstored);
}

}  // namespace quorvel
