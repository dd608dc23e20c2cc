/*
 * Turns the element lists stored in a UI template into key tables, and answers lookups from them
 * through `UIFactory`, so callers get an element's wrapper where one is registered. The tables are
 * rebuilt when the component is created, or filled on the first lookup if that comes earlier.
 * Image lists are wrapped once and cached. `UIRenderDepth` components enter and leave their
 * manifest's list as they are created and destroyed, raising a dirty flag each time. The last
 * function describes all these types to the reflection registry.
 */
#include "ui/core/manifest.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/text/label.h"
#include "foundation/console.h"
#include "ui/core/ui_item.h"
#include "ui/hooks.h"

namespace quorvel {
namespace {

using KeyTable = StringMap<Handle<EngineObject>>;

// The first entry with a key wins; later ones are reported and dropped, so the order of the calls
// decides which element a key means.
template <class Entry>
void Enter(KeyTable& table, const std::vector<Entry>& entries) {
  // An entry's value may be null, and the error report must cope with that.
  const auto nameOf = [](const auto& object) { return object ? object->Name() : std::string(); };
  for (const Entry& entry : entries) {
    if (table.TryAdd(entry.Key, entry.Value)) continue;
    Console::Error::WriteLine("Duplicated Key in Manifest, key1={0}, new={1}, exist={2}", entry.Key,
                              nameOf(entry.Value), nameOf(table.At(entry.Key)));
  }
}

// Looks up the handle and passes it through the factory on each call. An unknown key gives a null
// handle, which the factory turns into null.
template <class Entry>
Ref<EngineObject> LookUp(KeyTable& table, const std::vector<Entry>& entries, std::string_view key) {
  // Covers a lookup made before `OnCreate`. Only the given list is entered, so grouped items are
  // still absent from the table at that point.
  if (table.empty()) {
    for (const Entry& entry : entries) table.Add(entry.Key, entry.Value);
  }
  return UIFactory::Instance().Create(table.GetOr(key));
}

// Builds the list on the first call with entries and returns a copy of it afterwards, so later
// changes to `entries` do not show. `name` selects the member that serves as the key, since the
// two image types call it differently.
template <class Entry>
std::vector<Manifest::Item> Wrapped(std::vector<Manifest::Item>& cache, const std::vector<Entry>& entries,
                                    std::string Entry::*name) {
  if (cache.empty()) {
    for (const Entry& entry : entries) cache.push_back({entry.*name, UIFactory::Instance().Create(entry.Value)});
  }
  return cache;
}

}  // namespace

void Manifest::OnCreate() {
  // An early lookup may already have filled a table; without clearing it, its entries would be
  // reported as duplicates of themselves.
  for (KeyTable* table : {&map, &guideMap, &gfxMap}) table->Clear();
  Enter(map, Items);
  // Groups share the table with `Items`, which go in first, so an ungrouped item wins over a
  // grouped one with the same key.
  for (const ItemGroup& group : ItemGroups) Enter(map, group.Items);
  Enter(guideMap, GuideItems);
  Enter(gfxMap, GFXItems);
}

// An item may be an asset, so items own their values; one that names this manifest must not keep it for ever.
void Manifest::OnDestroy() {
  Items.clear();
  ItemGroups.clear();
  GuideItems.clear();
}

Ref<EngineObject> Manifest::GetItem(std::string_view key) { return LookUp(map, Items, key); }
Ref<EngineObject> Manifest::GetGuideItem(std::string_view key) { return LookUp(guideMap, GuideItems, key); }
// An element counts as an effect loader only if the `isEffectLoader` hook says so. While that hook
// is not set, the answer is null even for a known key.
Handle<Component> Manifest::GetGFXItem(std::string_view key) {
  const Ref<EngineObject> found = LookUp(gfxMap, GFXItems, key);
  const auto& isLoader = UIHooks::Instance().isEffectLoader;
  return found && isLoader && isLoader(*found) ? found.As<Component>() : nullptr;
}

std::vector<Manifest::Item> Manifest::GetSpriteItems() {
  return Wrapped(spritesMap, I18NSprites, &I18NSprite::SpriteName);
}
std::vector<Manifest::Item> Manifest::GetRawImageItems() {
  return Wrapped(rawImagesMap, I18NImages, &I18NImage::ImageName);
}

bool Manifest::ContainsDepthRenderItem(const Handle<UIRenderDepth>& renderDepth) const {
  return std::ranges::any_of(UIDepthRenderItems, [&](const auto& item) { return item.Value == renderDepth; });
}

// Does not look for an existing entry, so callers ask `ContainsDepthRenderItem` first, as
// `UIRenderDepth::OnCreate` does.
void Manifest::AddDepthRenderItem(const Handle<UIRenderDepth>& renderDepth) {
  UIDepthRenderItems.push_back({renderDepth});
  DepthRenderItemsDirty = true;
}

void Manifest::RemoveDepthRenderItem(const Handle<UIRenderDepth>& renderDepth) {
  const auto found =
      std::ranges::find_if(UIDepthRenderItems, [&](const auto& item) { return item.Value == renderDepth; });
  if (found != UIDepthRenderItems.end()) UIDepthRenderItems.erase(found);
  // Set even if nothing was erased, so readers of the flag may find the list unchanged.
  DepthRenderItemsDirty = true;
}

// Goes through the keyed loaders that reached `gfxMap` and then the static ones, which have no
// table. Without the `releaseEffect` hook it does nothing.
void Manifest::ReleaseAllGFXLoader() {
  const auto release = [](const Handle<Component>& loader) {
    if (loader && UIHooks::Instance().releaseEffect) UIHooks::Instance().releaseEffect(*loader);
  };
  for (const Handle<EngineObject>& loader : gfxMap.Values()) release(loader.As<Component>());
  // Iterates over a copy, so the loop stays valid if the hook changes `StaticGFXItems`.
  for (const GFXItem& item : std::vector(StaticGFXItems)) release(item.Value);
}

void UIRenderDepth::SetSortingOrder(int order) {
  // The renderers are visited only when the number changes: setting 5 twice walks the children
  // once. Renderers added later need a call to `UpdateSortingOrder`.
  if (std::exchange(_sortingOrder, order) != order) UpdateSortingOrder();
}

// Writes to nested objects too, so where one `UIRenderDepth` lies below another, the last to run
// decides the order of the shared renderers.
void UIRenderDepth::UpdateSortingOrder() {
  for (const auto& renderer : GetSceneObject()->GetComponentsInChildren<Renderer>(true))
    renderer->sortingOrder = _sortingOrder;
}

// Registers only if `manifest` is already set at creation; assigning it later does not add the
// component to the list.
void UIRenderDepth::OnCreate() {
  if (manifest && !manifest->ContainsDepthRenderItem(this)) manifest->AddDepthRenderItem(this);
}

void UIRenderDepth::OnDestroy() {
  // The handle is tested first because the manifest may be gone before this component.
  if (manifest && manifest->ContainsDepthRenderItem(this)) manifest->RemoveDepthRenderItem(this);
}

// Users of the registry see the quoted names, so a C++ member can be renamed freely while its
// string stays. Fields marked `kUnstored` are state built at run time, visible through reflection
// but not part of the stored template.
void DescribeManifest(reflect::Registry& types) {
  types.Struct<Manifest::Item>("Framework.Manifest.Item")
      .Field("Key", &Manifest::Item::Key)
      .Field("Value", &Manifest::Item::Value);
  types.Struct<Manifest::ItemGroup>("Framework.Manifest.ItemGroup")
      .Field("ItemGroupName", &Manifest::ItemGroup::ItemGroupName)
      .Field("Items", &Manifest::ItemGroup::Items);
  types.Struct<Manifest::I18NText>("Framework.Manifest.I18NText")
      .Field("I18N", &Manifest::I18NText::I18N)
      .Field("Value", &Manifest::I18NText::Value);
  types.Struct<Manifest::I18NSprite>("Framework.Manifest.I18NSprite")
      .Field("SpriteName", &Manifest::I18NSprite::SpriteName)
      .Field("Value", &Manifest::I18NSprite::Value);
  types.Struct<Manifest::I18NImage>("Framework.Manifest.I18NImage")
      .Field("ImageName", &Manifest::I18NImage::ImageName)
      .Field("Value", &Manifest::I18NImage::Value);
  types.Struct<Manifest::CanvasItem>("Framework.Manifest.CanvasItem").Field("Value", &Manifest::CanvasItem::Value);
  types.Struct<Manifest::GFXItem>("Framework.Manifest.GFXItem")
      .Field("Key", &Manifest::GFXItem::Key)
      .Field("Value", &Manifest::GFXItem::Value);
  types.Struct<Manifest::UIRenderDepthItem>("Framework.Manifest.UIRenderDepthItem")
      .Field("Value", &Manifest::UIRenderDepthItem::Value);
  types.Class<Manifest, Component>("Framework.Manifest")
      .Field("Items", &Manifest::Items)
      .Field("ItemGroups", &Manifest::ItemGroups)
      .Field("GuideItems", &Manifest::GuideItems)
      .Field("I18NTexts", &Manifest::I18NTexts)
      .Field("I18NSprites", &Manifest::I18NSprites)
      .Field("I18NImages", &Manifest::I18NImages)
      .Field("CanvasItems", &Manifest::CanvasItems)
      .Field("GFXItems", &Manifest::GFXItems)
      .Field("StaticGFXItems", &Manifest::StaticGFXItems)
      .Field("map", &Manifest::map, reflect::kUnstored)
      .Field("guideMap", &Manifest::guideMap, reflect::kUnstored)
      .Field("gfxMap", &Manifest::gfxMap, reflect::kUnstored)
      .Field("spritesMap", &Manifest::spritesMap, reflect::kUnstored)
      .Field("rawImagesMap", &Manifest::rawImagesMap, reflect::kUnstored)
      .Field("UIDepthRenderItems", &Manifest::UIDepthRenderItems, reflect::kUnstored)
      .Field("DepthRenderItemsDirty", &Manifest::DepthRenderItemsDirty, reflect::kUnstored)
      .Method("GetItem", &Manifest::GetItem)
      .Method("GetGuideItem", &Manifest::GetGuideItem)
      .Method("GetGFXItem", &Manifest::GetGFXItem)
      .Method("GetSpriteItems", &Manifest::GetSpriteItems)
      .Method("GetRawImageItems", &Manifest::GetRawImageItems)
      .Method("GetUIRenderDepthItems", &Manifest::GetUIRenderDepthItems)
      .Method("ContainsDepthRenderItem", &Manifest::ContainsDepthRenderItem)
      .Method("AddDepthRenderItem", &Manifest::AddDepthRenderItem)
      .Method("RemoveDepthRenderItem", &Manifest::RemoveDepthRenderItem)
      .Method("ReleaseAllGFXLoader", &Manifest::ReleaseAllGFXLoader);
  // The order is a property rather than a field so that writing it runs `SetSortingOrder` and
  // reaches the renderers.
  types.Class<UIRenderDepth, Component>("Framework.UIRenderDepth")
      .Field("manifest", &UIRenderDepth::manifest)
      .Property("sortingOrder", &UIRenderDepth::sortingOrder, &UIRenderDepth::SetSortingOrder, reflect::kStored)
      .Method("UpdateSortingOrder", &UIRenderDepth::UpdateSortingOrder);
}

}  // namespace quorvel
