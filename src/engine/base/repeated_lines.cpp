#include "engine/base/repeated_lines.h"

#include <algorithm>

#include <fmt/format.h>

namespace quorvel {

bool RepeatedLines::Admit(std::string_view line, double now) {
  _last = std::max(_last, now);
  const auto found = std::ranges::find(_watched, line, &Watched::line);
  // A while that has ended with repeats still owes its report, which the next `Sweep` gives with this one counted.
  if (found != _watched.end() && (now - found->since < kWhile || found->more > 0)) {
    ++found->more;
    return false;
  }
  if (found != _watched.end()) {
    *found = {std::string(line), now};
  } else if (_watched.size() < kWatched) {
    _watched.push_back({std::string(line), now});
  }
  return true;
}

std::string RepeatedLines::Report(const Watched& watched, double now) {
  // A line of several is named by its first, which the terminal shows of a report.
  const std::string_view first = std::string_view(watched.line).substr(0, watched.line.find('\n'));
  return fmt::format("{} (and {} {} more in {:.0f} s)", first, watched.more, watched.more == 1 ? "time" : "times",
                     std::max(1.0, now - watched.since));
}

std::vector<std::string> RepeatedLines::Sweep(double now) {
  _last = std::max(_last, now);
  std::vector<std::string> reports;
  std::erase_if(_watched, [&](Watched& watched) {
    if (now - watched.since < kWhile) return false;
    if (watched.more == 0) return true;
    reports.push_back(Report(watched, now));
    // The repeats go on being counted in a while of their own.
    watched.since = now;
    watched.more = 0;
    return false;
  });
  return reports;
}

std::vector<std::string> RepeatedLines::Flush() {
  std::vector<std::string> reports;
  for (const Watched& watched : _watched) {
    if (watched.more > 0) reports.push_back(Report(watched, _last));
  }
  _watched.clear();
  return reports;
}

}  // namespace quorvel
