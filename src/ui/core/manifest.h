#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Canvas;
class EngineObject;
class Label;
class SpriteImage;
class TextureImage;

class UIRenderDepth;

/// Lists the elements of a UI template that code may reach, and those that depend on the language.
class Manifest : public Component {
 public:
  struct Item {
    std::string Key;
    Ref<EngineObject> Value;
  };
  struct ItemGroup {
    std::string ItemGroupName;
    std::vector<Item> Items;
  };
  struct I18NText {
    std::string I18N;
    Handle<Label> Value;
  };
  struct I18NSprite {
    std::string SpriteName;
    Handle<SpriteImage> Value;
  };
  struct I18NImage {
    std::string ImageName;
    Handle<TextureImage> Value;
  };
  struct CanvasItem {
    Handle<Canvas> Value;
  };
  /// Its value is an effect loader.
  struct GFXItem {
    std::string Key;
    Handle<Component> Value;
  };
  struct UIRenderDepthItem {
    Handle<UIRenderDepth> Value;
  };

  /// The element, in its wrapper if it has one; none for an unknown key. Groups count once the object has been active.
  Ref<EngineObject> GetItem(std::string_view key);
  Ref<EngineObject> GetGuideItem(std::string_view key);
  /// An effect loader, or none.
  Handle<Component> GetGFXItem(std::string_view key);
  /// The wrapped images, by sprite and by texture name.
  std::vector<Item> GetSpriteItems();
  std::vector<Item> GetRawImageItems();

  std::vector<UIRenderDepthItem> GetUIRenderDepthItems() const { return UIDepthRenderItems; }
  bool ContainsDepthRenderItem(const Handle<UIRenderDepth>& renderDepth) const;
  void AddDepthRenderItem(const Handle<UIRenderDepth>& renderDepth);
  void RemoveDepthRenderItem(const Handle<UIRenderDepth>& renderDepth);
  void ReleaseAllGFXLoader();

  std::vector<Item> Items;
  std::vector<ItemGroup> ItemGroups;
  std::vector<Item> GuideItems;
  std::vector<I18NText> I18NTexts;
  std::vector<I18NSprite> I18NSprites;
  std::vector<I18NImage> I18NImages;
  std::vector<CanvasItem> CanvasItems;
  std::vector<GFXItem> GFXItems;
  std::vector<GFXItem> StaticGFXItems;

  StringMap<Handle<EngineObject>> map, guideMap, gfxMap;
  std::vector<Item> spritesMap, rawImagesMap;
  std::vector<UIRenderDepthItem> UIDepthRenderItems;
  /// Cleared only by the scripts.
  bool DepthRenderItemsDirty = false;

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

/// Gives every renderer at and below its object one sorting order, which the scripts manage through the manifest.
class UIRenderDepth : public Component {
 public:
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order);
  void UpdateSortingOrder();

  Handle<Manifest> manifest;

 private:
  void OnCreate() override;
  void OnEnable() override { UpdateSortingOrder(); }
  void OnFirstFrame() override { UpdateSortingOrder(); }
  void OnDestroy() override;

  int _sortingOrder = 0;
};

void DescribeManifest(reflect::Registry& types);

}  // namespace quorvel
