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
/// The sample's expansion file unpacks in about a tenth of a second, so its turns are short and more are taken.
constexpr int kGameRuns = 15;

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
  const auto bsdtar = [&](const std::string& zip) {
    return UnpackInto(out, [&out, zip] { Run(fmt::format("bsdtar -xf '{}' -C '{}'", zip, out)); });
  };
  const auto unpackWith = [&](const std::string& zip, int threads) {
    return UnpackInto(out, [&out, zip, threads] {
      Unpacker unpacker(zip);
      const UnpackResult result =
          threads == 1 ? unpacker.Unpack(out) : unpacker.UnpackWithMultiThreads(out, nullptr, threads);
      if (result != UnpackResult::None) Fail("{}", unpacker.Error());
    });
  };
  bench::Figure("unpack_ratio", bench::Ratio(unpackWith(archive, 4), bsdtar(archive), kRuns));
  bench::Figure("unpack_single_ratio", bench::Ratio(unpackWith(archive, 1), bsdtar(archive), kRuns));
  // The game's own: a few large entries of mesh and stage data hold most of its bytes.
  const std::string expansion = QUORVEL_SAMPLE_EXPANSION;
  bench::Figure("unpack_game_ratio", bench::Ratio(unpackWith(expansion, 4), bsdtar(expansion), kGameRuns));
  bench::Figure("unpack_game_single_ratio", bench::Ratio(unpackWith(expansion, 1), bsdtar(expansion), kGameRuns));
  bench::Figure("md5_ratio", bench::Ratio([&] { benchmark::DoNotOptimize(Md5::HexOfFile(archive)); },
                                          [&] { Run(fmt::format("md5sum '{}' > /dev/null", archive)); }, kRuns));
}
