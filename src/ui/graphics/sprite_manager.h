#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"
#include "resources/mapping/mapping_files.h"
#include "resources/resource_request.h"

namespace quorvel {

class AnyAsset;
class Sprite;
class UIImage;

/// Cuts sprites out of atlases by name. Every sprite in use holds one reference on its atlas.
class SpriteManager : public Singleton<SpriteManager> {
 public:
  /// Waits for the atlas of one sprite.
  class LoadHandler final : public Object, public ILoadResourceListener {
   public:
    void OnLoaded(ResourceRequest2& request) override;
    void Withdraw();

    std::string spriteName;
    std::string resourceName;
    Callback<void(Ref<Sprite>)> onLoaded;
  };

  /// Reads "asset/sprite_mapping.json"; without it no sprite is known.
  void Init();
  /// Forgets the mapping and the atlases without giving references back.
  void Release();

  bool Knows(std::string_view spriteName) const { return _spriteMapping.Contains(spriteName); }
  /// Calls back with a sprite that holds a reference, at once when its atlas is held; never for an unknown name.
  /// Answers the handler while the load is pending. When the callback's owner is gone by then, nothing is taken.
  Ref<LoadHandler> Request(const std::string& spriteName, Callback<void(Ref<Sprite>)> onLoaded);
  /// Shows the sprite on the image once its atlas has loaded.
  void LoadSprite(const std::string& spriteName, UIImage& image);
  /// Gives back one reference to the sprite's atlas; nothing unless it is held.
  void UnloadSprite(std::string_view spriteName);
  /// Leaves a sprite that came with the template.
  void UnloadImageSprite(const Handle<UIImage>& image);

  /// None unless the atlas is held.
  Ref<AnyAsset> GetAtlas(std::string_view spriteName) const;
  /// Takes no reference. Throws for an unknown name.
  Ref<Sprite> CreateSpriteFromTexture(const Ref<AnyAsset>& aa, std::string_view spriteName) const;
  /// The sprite's padding, as the sprite mapping gives it; zero for an unknown name.
  Vec4 GetSpritePadding(const std::string& spriteName) const;
  /// The sample's tour checks with it that every atlas was given back.
  int AtlasCount() const { return _atlasStubs.Count(); }

 private:
  /// Counted here, because others may hold the same resource.
  struct Atlas {
    Ref<AnyAsset> asset;
    int sprites = 0;
  };

  /// Every sprite cut here turns about its centre.
  static constexpr Vec2 _commonPivot{0.5f, 0.5f};

  StringMap<PackSpriteMapping::Item> _spriteMapping;
  StringMap<Atlas> _atlasStubs;
};

void DescribeSpriteManager(reflect::Registry& types);

}  // namespace quorvel
