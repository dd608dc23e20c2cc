#include "ui/graphics/ui_image.h"

#include "engine/base/text/text.h"
#include "engine/widgets/graphics/sprite.h"
#include "ui/localisation/font_manager.h"

namespace quorvel {

void UIImage::OnCreate() {
  IsAwake = true;
  if (!image()) SetRawObject(GetComponent<SpriteImage>());
  if (IsAlareadSetTexture) {
    LoadSprite(SpriteName.value_or(""));
  } else if (const Ref<Sprite> own = image()->GetSprite()) {
    SpriteName = own->Name();
  }
}

void UIImage::LoadSprite(const std::string& name) {
  // Also when the sprite is shown already, so that an older load still under way no longer answers.
  SpriteName = name;
  if (!IsAwake) {
    IsAlareadSetTexture = true;
  } else if (!Shows(name)) {
    _pending = SpriteManager::Instance().Request(Translated(name), {this, &UIImage::OnSpriteLoaded});
  }
}

std::string UIImage::Translated(const std::string& name) const {
  if (image()->label != TRANSLATE) return name;
  const std::string variant = text::Format(LANG_SPRITENAME_FORMAT, name, FontManager::Instance().Lang);
  return SpriteManager::Instance().Knows(variant) ? variant : name;
}

bool UIImage::Shows(const std::string& name) const {
  const Ref<Sprite> shown = image()->GetSprite();
  return shown && shown->Name() == name;
}

void UIImage::OnSpriteLoaded(Ref<Sprite> sprite) {
  const std::string& name = sprite->Name();
  // Only its own arrival forgets the pending load: a later one must stay withdrawable on destruction.
  if (_pending && _pending->spriteName == name) _pending = nullptr;
  const bool isWanted = image() && SpriteName && (name == *SpriteName || name == Translated(*SpriteName));
  if (!isWanted || Shows(name)) return SpriteManager::Instance().UnloadSprite(name);
  ReleaseSprite();
  HasAssignment = true;
  _assignedName = name;
  image()->SetSprite(sprite);
}

void UIImage::ReleaseSprite() {
  if (!HasAssignment || _assignedName.empty()) return;
  SpriteManager::Instance().UnloadSprite(std::exchange(_assignedName, {}));
  if (image()) image()->SetSprite(nullptr);
  SpriteName.reset();
}

void UIImage::OnDestroy() {
  if (_pending) std::exchange(_pending, nullptr)->Withdraw();
  ReleaseSprite();
  SpriteName.reset();
}

}  // namespace quorvel
