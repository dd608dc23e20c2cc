/*
 * Declares a controller whose one keyed value, an Event record, is passed on to subscribers when
 * it is set with enable on.
 */
#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

enum class AnimType : int32_t { CAMERA = 0, SCENE = 1 };
enum class KeyFrameAnimPlayMode : int32_t { INSTANT = 0, LOAD = 1 };

/// Asks the game, on a key's first frame, to play one of its camera or scene animations.
class KeyFramePlayAnimController : public MBCinemaEventBehaviour {
 public:
  struct Param : EnableParam {};
  struct Event : Param {
    // The tuple holds references, so a caller can fill the members through it as well as read
    // them.
    auto Fields() { return std::tie(enable, animType, animPath, playMode); }
    bool operator==(const Event&) const = default;
    std::string ToString() const;
    int32_t GetHashCode() const;

    AnimType animType = AnimType::CAMERA;
    std::string animPath;
    KeyFrameAnimPlayMode playMode = KeyFrameAnimPlayMode::INSTANT;
  };

  const Event& SetPlayAnim() const { return _eventSetPlayAnim; }
  void SetSetPlayAnim(const Event& value);

  // An enabled value raises both events, this one first; it leaves out the play mode that the
  // second one passes.
  quorvel::Event<AnimType, const std::string&> OnPlayKeyFrameAnim;
  quorvel::Event<AnimType, KeyFrameAnimPlayMode, const std::string&> OnPlayKeyFrameAnim_New;

 private:
  Event _eventSetPlayAnim;
};

void ListKeyFramePlayAnimPlugins();

void DescribeKeyFramePlayAnim(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
