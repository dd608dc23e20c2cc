#include <algorithm>
#include <cstdlib>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kRuns = 3;

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;

  // The whole program, its engine's start and end included, into a folder emptied before each run, untimed.
  const std::string out = bench::ScratchFolder() + "/game";
  const std::string command = fmt::format("'{}' game '{}' '{}' > /dev/null", QUORVEL_PACK, QUORVEL_SAMPLE_SOURCE, out);
  double best = 0;
  for (int run = 0; run < kRuns; ++run) {
    files::RemoveFolder(out);
    const double seconds = bench::Seconds([&] {
      if (std::system(command.c_str()) != 0) Fail("'{}' failed", command);
    });
    best = run == 0 ? seconds : std::min(best, seconds);
  }
  bench::Figure("pack_seconds", best);
}
