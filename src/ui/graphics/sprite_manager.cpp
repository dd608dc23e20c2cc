/*
 * Cuts named sprites out of atlas textures that are loaded on demand. Init reads which atlas and
 * rectangle belong to a name; Request then serves a sprite from a held atlas at once or starts a
 * load that the handler finishes. A sprite delivered either way adds one to the atlas's sprite
 * count and accounts for one reference to its asset. UnloadSprite gives both back, so it must be
 * called once per delivered sprite.
 */
#include "ui/graphics/sprite_manager.h"

#include "core/game_hooks.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/widgets/graphics/sprite.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "ui/graphics/ui_image.h"

namespace quorvel {

void SpriteManager::LoadHandler::OnLoaded(ResourceRequest2& request) {
  const Ref<AnyAsset> atlas = onLoaded ? request.ToAnyAsset() : nullptr;
  if (!atlas) return;
  SpriteManager& manager = Instance();
  // Release may have emptied the mapping while the load was under way, and cutting needs a known
  // name.
  const Ref<Sprite> sprite = manager.Knows(spriteName) ? manager.CreateSpriteFromTexture(atlas, spriteName) : nullptr;
  if (!sprite) return void(atlas->Release());
  Atlas& held = manager._atlasStubs[resourceName];
  // A new entry starts at 0, so the first sprite stores its asset. If two loads of one atlas
  // overlap, the second makes the count 2 and leaves the stored asset in place.
  if (held.sprites++ == 0) {
    held.asset = atlas;
  } else {
    // A second load of an atlas already held, begun before the first arrived: its reference moves to the held handle,
    // which gives back one for each sprite, since a handle gives back no more than it took.
    held.asset->IncreaseReferenceCount();
    atlas->Release();
  }
  // Comes last, when the count and the reference are settled, so the callback may unload the
  // sprite straight away.
  onLoaded(sprite);
}

void SpriteManager::LoadHandler::Withdraw() {
  // At shutdown the resource manager may be gone before a pending request is withdrawn.
  if (ResourceManager2::HasInstance()) ResourceManager2::Instance().RemoveResourceCallback(resourceName, *this);
}

void SpriteManager::Init() {
  _spriteMapping.Clear();
  Guarded([&] {
    const std::string path = PathTools::Combine(PathTools::GameDataPath(), "asset", "sprite_mapping.json");
    if (const auto mapping =
            PackSpriteMapping::ReadFromFile(ResourceManager2::GetRealFileFullPath(path, true), false)) {
      // The first item of a name wins. If no mapping can be read, no name is known and Request
      // returns null.
      for (const PackSpriteMapping::Item& item : mapping->items) _spriteMapping.TryAdd(item.spriteName, item);
    }
  });
  GameAdapter::Instance().getSpritePadding = {this, &SpriteManager::GetSpritePadding};
}

void SpriteManager::Release() {
  _spriteMapping.Clear();
  _atlasStubs.Clear();
  // The hook points at this object, so it is taken back together with the data it reads.
  GameAdapter::Instance().getSpritePadding = nullptr;
}

// Returns a handler just for a load still pending, which the caller can withdraw. Null means an
// unknown name, a load that did not start, or a held atlas; in the last case the callback has
// already run if the sprite could be cut.
Ref<SpriteManager::LoadHandler> SpriteManager::Request(const std::string& spriteName,
                                                       Callback<void(Ref<Sprite>)> onLoaded) {
  const PackSpriteMapping::Item* item = _spriteMapping.Find(spriteName);
  if (!item) return nullptr;
  if (Atlas* held = _atlasStubs.Find(item->resourceName)) {
    // Only a held handle that lost its resource fails to cut, and giving that one back again releases nothing.
    if (const Ref<Sprite> sprite = CreateSpriteFromTexture(held->asset, spriteName)) {
      held->asset->IncreaseReferenceCount();
      ++held->sprites;
      onLoaded(sprite);
    } else {
      Console::Error::WriteLine("_LoadSprite error, sprite==null : {0}", spriteName);
    }
    return nullptr;
  }
  const auto handler = MakeRef<LoadHandler>();
  handler->spriteName = spriteName;
  handler->resourceName = item->resourceName;
  handler->onLoaded = std::move(onLoaded);
  return ResourceManager2::Instance().LoadResourceCallback(handler->resourceName, *handler) ? handler : nullptr;
}

void SpriteManager::LoadSprite(const std::string& spriteName, UIImage& image) { image.LoadSprite(spriteName); }

void SpriteManager::UnloadSprite(std::string_view spriteName) {
  // This reference keeps the atlas usable after its entry is removed below. It also proves that
  // the name is mapped and the atlas held, so neither At can miss.
  const Ref<AnyAsset> atlas = GetAtlas(spriteName);
  if (!atlas) return;
  const std::string& resourceName = _spriteMapping.At(spriteName).resourceName;
  // A count of 2 drops to 1 and the atlas stays held; from 1 it drops to 0, the entry goes, and
  // the next Request loads the atlas anew.
  if (--_atlasStubs.At(resourceName).sprites == 0) _atlasStubs.Remove(resourceName);
  atlas->Release();
}

void SpriteManager::UnloadImageSprite(const Handle<UIImage>& image) {
  if (image) image->ReleaseSprite();
}

Ref<AnyAsset> SpriteManager::GetAtlas(std::string_view spriteName) const {
  const PackSpriteMapping::Item* item = _spriteMapping.Find(spriteName);
  // An atlas that is not held yields a default entry, whose asset is null.
  return item ? _atlasStubs.GetOr(item->resourceName).asset : nullptr;
}

// Leaves the sprite count alone, so a sprite made by calling this directly must not be passed to
// UnloadSprite. The name must be mapped whenever the atlas has a texture.
Ref<Sprite> SpriteManager::CreateSpriteFromTexture(const Ref<AnyAsset>& aa, std::string_view spriteName) const {
  const Ref<ImageTexture> texture = aa ? aa->texture2D() : nullptr;
  if (!texture) return nullptr;
  const PackSpriteMapping::Item& item = _spriteMapping.At(spriteName);
  const auto sprite =
      MakeRef<Sprite>(texture, Rect{item.rect[0], item.rect[1], item.rect[2], item.rect[3]}, item.border);
  sprite->SetName(spriteName);
  sprite->pivot = _commonPivot;
  return sprite;
}

Vec4 SpriteManager::GetSpritePadding(const std::string& spriteName) const {
  const PackSpriteMapping::Item* item = _spriteMapping.Find(spriteName);
  // An unknown name has no padding.
  return item ? item->padding : Vec4();
}

void DescribeSpriteManager(reflect::Registry& types) {
  types.Class<SpriteManager>("SpriteManager")
      .StaticProperty("Instance", &SpriteManager::Instance)
      .Property("AtlasCount", &SpriteManager::AtlasCount)
      .Method("CreateSpriteFromTexture", &SpriteManager::CreateSpriteFromTexture)
      .Method("Release", &SpriteManager::Release)
      .Method("LoadSprite", &SpriteManager::LoadSprite)
      .Method("UnloadSprite", &SpriteManager::UnloadSprite)
      .Method("UnloadImageSprite", &SpriteManager::UnloadImageSprite)
      .Method("GetAtlas", &SpriteManager::GetAtlas)
      .Method("GetSpritePadding", &SpriteManager::GetSpritePadding);
}

}  // namespace quorvel
