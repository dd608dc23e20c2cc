#include "launcher/probes.h"

#include <cerrno>

#include "engine/base/lifetime/global.h"
#include "engine/base/math/random.h"
#include "engine/base/system_failure.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "foundation/file_util.h"

namespace quorvel {
namespace {

constexpr size_t kProbeSize = 1 << 20;

struct TimePoints {
  std::chrono::steady_clock::time_point start;
  std::map<std::string, int64_t> seconds;
};

}  // namespace

bool DiskSpaceChecker::IsDiskFull() {
  const std::string& folder = Folders::PersistentData();
  std::string firstPath, path;
  const ScopeExit remove([&] {
    if (!path.empty()) FileUtil::SafeDelete(path);
    if (!firstPath.empty()) FileUtil::SafeDelete(firstPath);
  });
  try {
    // Whatever of another kind stands in the probe's place (a link, a folder, a FIFO that would take the bytes and
    // wait for a reader) goes first: it is no full disk, and would pass for one at every start.
    std::string name = "check_disk_is_full_file";
    path = firstPath = HomeFiles::MakeWay(files::Join(folder, name), HomeFiles::Way::File);
    while (files::IsFile(path)) {
      name += std::to_string(RandomSource::Shared().Range(0, 1'000'000));
      path = HomeFiles::MakeWay(files::Join(folder, name), HomeFiles::Way::File);
    }
    files::File(path, files::File::Mode::Create).Write(Bytes(kProbeSize));
    return false;
  } catch (const IoFailure&) {
    return true;
  }
}

bool DiskSpaceChecker::IsFullDiskFailure(const std::exception& failure) {
  const auto* refused = dynamic_cast<const SystemFailure*>(&failure);
  return refused && (refused->code == ENOSPC || refused->code == EDQUOT || refused->code == EFBIG);
}

void TimeCounter::Start() { Global<TimePoints>().start = std::chrono::steady_clock::now(); }

void TimeCounter::Record(const std::string& timePoint) {
  TimePoints& points = Global<TimePoints>();
  points.seconds[timePoint] = (std::chrono::steady_clock::now() - points.start) / std::chrono::seconds(1) % 60;
}

}  // namespace quorvel
