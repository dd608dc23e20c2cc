#include "launcher/probes.h"

#include "core/file_util.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/math/random.h"
#include "engine/platform/folders.h"

namespace quorvel {
namespace {

constexpr size_t kProbeSize = 1 << 20;

struct TimePoints {
  std::chrono::steady_clock::time_point start;
  std::map<std::string, int64_t> seconds;
};

}  // namespace

bool DiskSpaceChecker::IsDiskFull() {
  const std::string firstPath = files::Join(Folders::PersistentData(), "check_disk_is_full_file");
  std::string path = firstPath;
  while (files::IsFile(path)) path += std::to_string(RandomSource::Shared().Range(0, 1'000'000));
  const ScopeExit remove([&] {
    FileUtil::SafeDelete(path);
    FileUtil::SafeDelete(firstPath);
  });
  try {
    files::File(path, files::File::Mode::Create).Write(Bytes(kProbeSize));
    return false;
  } catch (const IoFailure&) {
    return true;
  }
}

void TimeCounter::Start() { Global<TimePoints>().start = std::chrono::steady_clock::now(); }

void TimeCounter::Record(const std::string& timePoint) {
  TimePoints& points = Global<TimePoints>();
  points.seconds[timePoint] = (std::chrono::steady_clock::now() - points.start) / std::chrono::seconds(1) % 60;
}

}  // namespace quorvel
