#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
#include "foundation/singleton.h"

namespace quorvel {

class UIRawImage;

/// Steps a raw image through a list of textures.
class RawImgAnim {
 public:
  explicit RawImgAnim(Handle<UIRawImage> rawImage) : _rawImage(rawImage) {}

  /// One frame for each interval, in seconds; shows the first.
  void SetData(std::vector<std::string> emojiSprites, std::vector<float> intervals);
  /// Advances by at most one frame.
  void UpdateSprites(float deltaTime);
  bool IsActive() const;
  bool IsOrphaned() const { return !_rawImage; }
  void Release();

 private:
  Handle<UIRawImage> _rawImage;
  std::vector<std::string> _emojiSprites;
  std::vector<float> _intervals;
  float _totalTime = 0;
  float _curTime = 0;
  size_t _curFrame = 0;
};

/// Plays the animated emoji of the scripts' module "configs.ChatEmojiConfig".
class RawImgAnimManager : public Singleton<RawImgAnimManager> {
 public:
  /// A game without that module has no emoji.
  void Init();
  /// Ends every animation and forgets the emoji table.
  void Release();
  /// Seconds: moves the active animations on, and drops those whose image is gone.
  void Update(float deltaTime);

  /// An image that is animated already keeps its animation. Throws for an entry with fewer sprites than intervals.
  void AddRawImageAnim(UIRawImage& rawImage, std::string_view symbol);
  /// Nothing for an image that is not animated.
  void DelRawImageAnim(UIRawImage& rawImage);
  /// The emoji table's entry of the symbol, or none.
  ScriptTable SymbolToEmojiConfig(std::string_view symbol) const;

 private:
  OrderedMap<int32_t, RawImgAnim> _rawImageAnimDics;
  ScriptTable _chatEmojiConfig;
};

void DescribeRawImgAnimManager(reflect::Registry& types);

}  // namespace quorvel
