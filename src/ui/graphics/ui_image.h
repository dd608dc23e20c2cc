#pragma once

#include <optional>
#include <string>

#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/images.h"
#include "ui/core/ui_item.h"
#include "ui/graphics/sprite_manager.h"

namespace quorvel {

class Sprite;

// The members that only forward to the element exist for scripts alone; see describe.cpp.
class UIGraphic : public UIUIBehaviour {
 public:
  Handle<Graphic> graphic() const { return _behaviour.As<Graphic>(); }
};

class UIMaskableGraphic : public UIGraphic {};

/// A wrapper whose element shows loaded resources. What it is asked for before its object is first active waits.
class UIMaskableGraphicWithRes : public UIMaskableGraphic {
 public:
  bool IsAwake = false;
  bool IsAlareadSetTexture = false;
};

/// Shows sprites by name.
class UIImage : public UIMaskableGraphicWithRes {
 public:
  static constexpr std::string_view LANG_SPRITENAME_FORMAT = "{0}_{1}";
  /// The element's label that asks for the variant of the current language.
  enum ImageTextImageType { TRANSLATE = 1 };

  Handle<SpriteImage> image() const { return _behaviour.As<SpriteImage>(); }
  /// The name asked for last is the one that is shown; an unknown one changes nothing.
  void LoadSprite(const std::string& name);
  /// Takes off an assigned sprite and gives its reference back.
  void ReleaseSprite();
  void OnDestroy() override;

  /// Whether the shown sprite was assigned here, and so holds a reference.
  bool HasAssignment = false;
  /// None once an assigned sprite has been replaced or taken off.
  std::optional<std::string> SpriteName = "";

 private:
  void OnCreate() override;
  std::string Translated(const std::string& name) const;
  bool Shows(const std::string& name) const;
  void OnSpriteLoaded(Ref<Sprite> sprite);

  Ref<SpriteManager::LoadHandler> _pending;
  /// Kept apart from the element, which may be destroyed first.
  std::string _assignedName;
};

void DescribeUIGraphic(reflect::Registry& types);
void DescribeUIImage(reflect::Registry& types);

}  // namespace quorvel
