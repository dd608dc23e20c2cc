#include <cstdlib>

#include "engine/base/failure.h"
#include "engine/base/math/random.h"
#include "engine/platform/md5.h"
#include "engine/platform/zip_writer.h"
#include "launcher/unpack/unpacker.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kEntryCount = 4000;
constexpr size_t kEntrySize = 100'000;
constexpr int kRuns = 3;

/// 400 MB that deflate to about half, as game data do.
void WriteArchive(const std::string& path) {
  RandomSource random(1);
  std::vector<ZipPayload> payloads;
  for (Bytes bytes(kEntrySize); payloads.size() < 16;) {
    for (uint8_t& byte : bytes) byte = random.NextBits() & 15;
    payloads.push_back(ZipPayload::Pack(bytes));
  }
  ZipWriter zip(path);
  for (int i = 0; i < kEntryCount; ++i) zip.Add(fmt::format("{}/{}.bin", i % 40, i), payloads[i % payloads.size()]);
  zip.Finish();
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) Fail("'{}' failed", command);
}

/// Into an empty folder each turn; making and emptying it is not counted.
bench::Side UnpackInto(const std::string& folder, bench::Work unpack) {
  return {std::move(unpack), [folder] { files::CreateFolder(folder); }, [folder] { files::RemoveFolder(folder); }};
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;

  const std::string archive = bench::ScratchFolder() + "/data.zip";
  const std::string out = bench::ScratchFolder() + "/out";
  WriteArchive(archive);
  // The fastest extractor that Debian packages.
  const bench::Side bsdtar = UnpackInto(out, [&] { Run(fmt::format("bsdtar -xf '{}' -C '{}'", archive, out)); });
  const auto unpackWith = [&](int threads) {
    return UnpackInto(out, [&archive, &out, threads] {
      Unpacker unpacker(archive);
      const UnpackResult result =
          threads == 1 ? unpacker.Unpack(out) : unpacker.UnpackWithMultiThreads(out, nullptr, threads);
      if (result != UnpackResult::None) Fail("{}", unpacker.Error());
    });
  };
  bench::Figure("unpack_ratio", bench::Ratio(unpackWith(4), bsdtar, kRuns));
  bench::Figure("unpack_single_ratio", bench::Ratio(unpackWith(1), bsdtar, kRuns));
  bench::Figure("md5_ratio", bench::Ratio([&] { benchmark::DoNotOptimize(Md5::HexOfFile(archive)); },
                                          [&] { Run(fmt::format("md5sum '{}' > /dev/null", archive)); }, kRuns));
}
