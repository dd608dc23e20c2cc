#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// Keeps a line that comes back every frame, such as a failing handler's, from filling the terminal: the first of its
/// kind is shown, and then one line in each while says how many more came in it. Times are seconds of any clock that
/// only goes forward.
class RepeatedLines {
 public:
  /// How long repeats of one line are counted before they are reported, in seconds.
  static constexpr double kWhile = 10;
  /// At most this many lines are watched; a new line beyond them is always written.
  static constexpr size_t kWatched = 64;

  /// Whether `line` is to be shown now; false for a repeat of a line shown less than a while before, or of
  /// one whose while has ended with repeats that `Sweep` has not yet reported, which is counted. The caller shows
  /// first what `Sweep` gives.
  bool Admit(std::string_view line, double now);

  /// The reports of the whiles that have ended by `now`, one line for each line repeated in its while, such as
  /// "<line> (and 109 times more in 10 s)", with the first line of a line of several; a line that did not come back in
  /// its while is forgotten, so that its next time is shown again.
  std::vector<std::string> Sweep(double now);

  /// The reports of every while so far, ended or not; nothing is watched afterwards.
  std::vector<std::string> Flush();

 private:
  struct Watched {
    std::string line;
    double since;
    int more = 0;
  };
  static std::string Report(const Watched& watched, double now);

  std::vector<Watched> _watched;
  double _last = 0;
};

}  // namespace quorvel
