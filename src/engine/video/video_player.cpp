/*
 * Plays a film into a texture and can draw it over one camera's view. Prepare and Play just set
 * wishes; OnLateFrame acts on them, opening the file or moving the film on, and raises the events.
 * Picture converts the current frame when it is asked for, either by a caller or by DrawOver. A
 * null `_film` means that nothing is open, and Stop returns to that state.
 */
#include "engine/video/video_player.h"

#include "engine/base/log.h"
#include "engine/platform/locations.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/draw.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "engine/video/film_reader.h"

namespace quorvel {
namespace {

// A picture of 200 by 100 in a view of 400 by 400 has scales 2 and 4: Inside gives 400 by 200,
// Outside 800 by 400. Stretch takes the default and ignores the picture's shape.
Vec2 FittedSize(Vec2 picture, Vec2 view, VideoFit fit) {
  const Vec2 scales = view / picture;
  switch (fit) {
    case VideoFit::NoScaling:
      return picture;
    case VideoFit::Vertically:
      return picture * scales.y;
    case VideoFit::Horizontally:
      return picture * scales.x;
    case VideoFit::Inside:
      return picture * std::min(scales.x, scales.y);
    case VideoFit::Outside:
      return picture * std::max(scales.x, scales.y);
    default:
      return view;
  }
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetAddress(std::string_view address) {
  // Setting the same address again leaves a playing film alone.
  if (address != _address) Stop();
  _address = address;
}

void VideoPlayer::Prepare() { _wantsToOpen = true; }

void VideoPlayer::Play() {
  _wantsToPlay = true;
  if (!IsPrepared()) Prepare();
}

// Also cancels a Prepare or Play that has not been acted on. The film is dropped, so playing again
// reads the file anew.
void VideoPlayer::Stop() {
  _film.reset();
  _picture = nullptr;
  _material = nullptr;
  _position = 0;
  _wantsToOpen = _wantsToPlay = false;
}

double VideoPlayer::Length() const { return _film ? _film->Length() : 0; }

// Converting is left until someone looks, so frames that are not drawn only decode.
Ref<ImageTexture> VideoPlayer::Picture() {
  // Clearing the flag here means that each new frame is converted once, however often the texture
  // is asked for.
  if (_film && std::exchange(_isPictureStale, false)) {
    if (!_picture) _picture = MakeRef<ImageTexture>();
    _picture->SetWrapMode(TextureWrap::Clamp);
    _picture->SetPixels(_film->Picture());
  }
  return _picture;
}

void VideoPlayer::OnEnable() { Rendering::CameraDrawn().Add(this, &VideoPlayer::DrawOver); }
void VideoPlayer::OnDisable() { Rendering::CameraDrawn().Remove(this, &VideoPlayer::DrawOver); }

void VideoPlayer::OnLateFrame() {
  // The wish is cleared before the work, so a `prepared` listener can set it again for the next
  // frame. A film that is already open just raises the event.
  if (std::exchange(_wantsToOpen, false)) {
    const bool opened = IsPrepared() || Decode([this] {
                          std::optional<Bytes> file = ReadLocation(_address);
                          if (!file) Fail<IoFailure>("there is no such file");
                          _film = std::make_unique<FilmReader>(std::move(*file));
                          _isPictureStale = true;
                        });
    if (opened) prepared.Raise(*this);
  } else if (IsPlaying() && Decode([this] { AdvanceFilm(); }) && _film->HasEnded(_position)) {
    // Set before the event, so that a listener's Play or Stop has the last word.
    _wantsToPlay = loops;
    ended.Raise(*this);
  }
}

void VideoPlayer::AdvanceFilm() {
  // The rewind waits for the next step, so the last picture stays until then. Time past the end is
  // not carried over.
  if (_position > 0 && _film->HasEnded(_position)) {
    _film->Rewind();
    _position = 0;
    _isPictureStale = true;
  }
  // A negative speed holds the film still, as the reader moves forward only.
  _position += Time::UnscaledDelta() * std::max(speed, 0.0f);
  // Or-ing keeps the mark that a rewind has set, even when Advance reports no move.
  _isPictureStale |= _film->Advance(_position);
  // Keeps a texture that was handed out up to date; with a target camera, DrawOver does this when
  // it draws.
  if (_picture && !targetCamera) Picture();
}

// Runs a step that may throw a Failure. Stop comes before the event, so what a `failed` listener
// starts is not undone.
bool VideoPlayer::Decode(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Failure& failure) {
    Log::Error("The film '{}' cannot be played: {}", _address, failure.what());
  }
  Stop();
  failed.Raise(*this);
  return false;
}

void VideoPlayer::DrawOver(Camera& camera) {
  if (targetCamera != &camera || !_film || !gl::Gpu::Current().IsDrawing()) return;
  const Ref<ImageTexture> picture = Picture();
  if (!_material) _material = Material::WithShader("Quorvel/Blit");
  _material->SetMainTexture(picture);

  const Rect view = camera.PixelRect();
  const Vec2 size = FittedSize({picture->Width(), picture->Height()}, view.Size(), fit);
  // The picture is centred and may reach past the view: 800 wide in 400 goes 200 beyond each side.
  Draw::SetViewport(Rect::FromMinMax(view.Center() - size / 2.0f, view.Center() + size / 2.0f));
  Draw::FullQuad(*_material);
  // Gives the camera's own viewport back to whatever draws next.
  Draw::SetViewport(view);
}

void DescribeVideoPlayer(reflect::Registry& types) {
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
