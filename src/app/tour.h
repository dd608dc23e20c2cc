#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

struct TourOptions {
  /// The folder for the pictures; without one, none is taken.
  std::string shots;
  /// The legs to play; all of them when empty.
  std::vector<std::string> legs;
};

/// Plays the game's scripted legs through the real frame loop, prints a line for each, and quits. A leg fails on
/// a failed check and on a logged error that it did not expect. docs/sample.md says how to write one.
class Tour final : public Component {
 public:
  explicit Tour(TourOptions options) : _options(std::move(options)) {}
  ~Tour() override { Log::RemoveListener(_listener); }

  /// Call it before `Main::Start`, so that the errors of the start count too.
  /// Keep the result until the engine has stopped, then ask it for the `Verdict`.
  static Ref<Tour> Start(TourOptions options);
  /// Whether the tour ran to its end with no failure, the shut-down included.
  bool Verdict();

  /// Saves the next frame that is drawn as "<name>.png", and answers the file; empty when no pictures are taken.
  std::string TakePicture(std::string_view name);
  /// The share of the last frame drawn that its commonest colour covers, from 0 to 1: near 1 when one surface fills
  /// the screen. Colours that differ by less than a sixteenth count as one.
  static float CommonestColourShare();
  /// Excuses the logged errors that contain `text`, and answers how many there were.
  int TakeErrors(std::string_view text);

 private:
  void OnCreate() override;
  void OnLogged(const LogEntry& entry);
  bool HasErrors();

  Routine Play();
  Routine WaitForClient();
  Routine PlayLeg(std::string name);
  std::vector<std::string> ChosenLegs() const;
  /// Fails the leg for `problem`, or else for an error that was logged during it.
  void Report(std::string_view leg, std::string problem);

  TourOptions _options;
  Log::Listener _listener;
  std::mutex _errorsMutex;
  std::vector<std::string> _errors;
  bool _failed = false;
  bool _finished = false;
};

void DescribeTour(reflect::Registry& types);

}  // namespace quorvel
