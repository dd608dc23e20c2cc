/*
 * Plays emoji as sequences of textures on raw images. The manager finds a symbol's entry in a
 * script table, turns its sprites and intervals into an animation filed under the image's instance
 * id, and steps the active ones in Update. Init has to run before symbols can be found.
 */
#include "ui/graphics/raw_img_anim.h"

#include <numeric>

#include "core/scripting/script_manager.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "resources/resource_manager.h"
#include "ui/graphics/ui_raw_image.h"

namespace quorvel {

void RawImgAnim::SetData(std::vector<std::string> emojiSprites, std::vector<float> intervals) {
  // One sprite is needed even without intervals, because the first is shown below. Surplus sprites
  // are allowed but not reached: with 3 sprites and 2 intervals, frames 0 and 1 alternate. The
  // check comes before any change to the animation.
  if (emojiSprites.size() < std::max<size_t>(intervals.size(), 1)) Fail<RangeFailure>("An emoji has too few sprites");
  _emojiSprites = std::move(emojiSprites);
  _intervals = std::move(intervals);
  _totalTime = std::accumulate(_intervals.begin(), _intervals.end(), 0.0f);
  _curTime = 0;
  _curFrame = 0;
  _rawImage->isSequence = true;
  _rawImage->SetTexture(_emojiSprites[0]);
}

void RawImgAnim::UpdateSprites(float deltaTime) {
  // Without intervals the total is 0 and the first sprite stays as a still image; this also keeps
  // the modulo below from dividing by zero.
  if (!(_totalTime > 0)) return;
  // The time counts from the start of the current frame. With intervals 0.1 and 0.2, a time of
  // 0.08 and a step of 0.05 give 0.13; that passes 0.1, so frame 1 starts with 0.03 already spent.
  _curTime = Wrap(_curTime + deltaTime, _totalTime);
  if (_curTime < _intervals[_curFrame]) return;
  _curTime -= _intervals[_curFrame];
  _curFrame = (_curFrame + 1) % _intervals.size();
  _rawImage->SetTexture(_emojiSprites[_curFrame]);
}

bool RawImgAnim::IsActive() const { return _rawImage && _rawImage->GetSceneObject()->ActiveInHierarchy(); }

void RawImgAnim::Release() {
  // The handle is cleared before the image is told, so a repeated call does nothing and the
  // animation counts as orphaned.
  if (_rawImage) std::exchange(_rawImage, nullptr)->OnDestroy();
}

void RawImgAnimManager::Init() {
  // Forgets running animations without ending their images, which Release does.
  _rawImageAnimDics.Clear();
  _chatEmojiConfig.Reset();
  // A game without animated emoji starts all the same, where requiring the table would stop the client.
  if (!ResourceManager2::Instance().CheckResourceName("configs/ChatEmojiConfig.lua")) return;
  _chatEmojiConfig = ScriptManager::Instance().Lua()->Require("configs.ChatEmojiConfig").As<ScriptTable>();
}

void RawImgAnimManager::Release() {
  for (auto& entry : _rawImageAnimDics) entry.second.Release();
  _rawImageAnimDics.Clear();
  _chatEmojiConfig.Reset();
}

void RawImgAnimManager::Update(float deltaTime) {
  for (auto& [id, animation] : _rawImageAnimDics) {
    if (animation.IsOrphaned()) {
      _rawImageAnimDics.Remove(id);
    } else if (animation.IsActive()) {
      animation.UpdateSprites(deltaTime);
    }
  }
}

ScriptTable RawImgAnimManager::SymbolToEmojiConfig(std::string_view symbol) const {
  // Script tables count from 1. The first entry with the symbol wins, and a missing table counts
  // as empty.
  for (int index = 1, count = _chatEmojiConfig ? _chatEmojiConfig.Length() : 0; index <= count; ++index) {
    const auto entry = _chatEmojiConfig.Get<ScriptTable>(index);
    if (entry && entry.Get<std::string>("symbol") == symbol) return entry;
  }
  return {};
}

void RawImgAnimManager::AddRawImageAnim(UIRawImage& rawImage, std::string_view symbol) {
  const ScriptTable entry = SymbolToEmojiConfig(symbol);
  if (!entry || _rawImageAnimDics.Contains(rawImage.InstanceId())) return;
  const ScriptTable sprites = entry.Table("sprites"), intervals = entry.Table("intervals");
  if (!sprites || !intervals) return;
  std::vector<float> seconds;
  // The table holds the intervals as strings.
  for (const std::string& interval : intervals.As<std::vector<std::string>>())
    seconds.push_back(text::Parse<float>(interval));
  RawImgAnim animation(&rawImage);
  // Comes before the animation is filed, so a throw for too few sprites leaves no entry behind.
  animation.SetData(sprites.As<std::vector<std::string>>(), std::move(seconds));
  _rawImageAnimDics.Add(rawImage.InstanceId(), std::move(animation));
}

void RawImgAnimManager::DelRawImageAnim(UIRawImage& rawImage) {
  // The entry is out of the map before the image is told, so a call back into this method for the
  // same image finds nothing.
  if (auto animation = _rawImageAnimDics.Take(rawImage.InstanceId())) animation->Release();
}

void DescribeRawImgAnimManager(reflect::Registry& types) {
  types.Class<RawImgAnimManager>("RawImgAnimManager")
      .StaticProperty("Instance", &RawImgAnimManager::Instance)
      .Method("AddRawImageAnim", &RawImgAnimManager::AddRawImageAnim)
      .Method("DelRawImageAnim", &RawImgAnimManager::DelRawImageAnim);
}

}  // namespace quorvel
