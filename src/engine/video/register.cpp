#include "engine/video/register.h"

#include "engine/reflect/registry.h"
#include "engine/video/video_player.h"

namespace quorvel {

void RegisterVideo(reflect::Registry& types) {
  using enum VideoFit;
  types.Enum<NoScaling, Vertically, Horizontally, Inside, Outside, Stretch>("VideoFit");
  types.Class<VideoPlayer, Component>("VideoPlayer")
      .Property("Address", &VideoPlayer::Address, &VideoPlayer::SetAddress, reflect::kStored)
      .Field("targetCamera", &VideoPlayer::targetCamera)
      .Field("fit", &VideoPlayer::fit)
      .Field("speed", &VideoPlayer::speed)
      .Field("loops", &VideoPlayer::loops)
      .Field("prepared", &VideoPlayer::prepared)
      .Field("ended", &VideoPlayer::ended)
      .Field("failed", &VideoPlayer::failed)
      .Property("IsPrepared", &VideoPlayer::IsPrepared)
      .Property("IsPlaying", &VideoPlayer::IsPlaying)
      .Property("Position", &VideoPlayer::Position)
      .Property("Length", &VideoPlayer::Length)
      .Property("Picture", &VideoPlayer::Picture)
      .Method("Prepare", &VideoPlayer::Prepare)
      .Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop);
}

}  // namespace quorvel
