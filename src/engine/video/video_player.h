#pragma once

#include <memory>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class FilmReader;
class ImageTexture;
class Material;

/// How a film's picture is fitted into its camera's view. Scripts pass these numbers.
enum class VideoFit { NoScaling, Vertically, Horizontally, Inside, Outside, Stretch };

/// Plays a film into a texture, and over the whole view of a camera when it has one. It follows unscaled time.
class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  /// Anything that `ReadLocation` takes. Another address stops the film.
  const std::string& Address() const { return _address; }
  void SetAddress(std::string_view address);

  /// Opens the film in the coming late frame, then raises `prepared` or `failed`.
  void Prepare();
  /// Prepares first if need be; a film that has ended starts again.
  void Play();
  void Pause() { _wantsToPlay = false; }
  /// Closes the film.
  void Stop();

  bool IsPrepared() const { return _film != nullptr; }
  bool IsPlaying() const { return IsPrepared() && _wantsToPlay; }
  /// In seconds.
  double Position() const { return _position; }
  double Length() const;
  /// The present picture; none until the film is prepared.
  Ref<ImageTexture> Picture();

  Handle<Camera> targetCamera;
  VideoFit fit = VideoFit::Horizontally;
  float speed = 1;
  bool loops = false;

  Event<VideoPlayer&> prepared;
  /// At the end of the film, also when it loops.
  Event<VideoPlayer&> ended;
  /// After the error was logged; the film is closed.
  Event<VideoPlayer&> failed;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLateFrame() override;
  /// Runs a step of the decoder; a failure closes the film and answers false.
  bool Decode(const std::function<void()>& step);
  void AdvanceFilm();
  void DrawOver(Camera& camera);

  std::string _address;
  std::unique_ptr<FilmReader> _film;
  Ref<ImageTexture> _picture;
  Ref<Material> _material;
  double _position = 0;
  bool _wantsToOpen = false;
  bool _wantsToPlay = false;
  bool _isPictureStale = false;
};

void DescribeVideoPlayer(reflect::Registry& types);

}  // namespace quorvel
