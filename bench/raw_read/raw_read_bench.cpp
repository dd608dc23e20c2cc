/*
 * Compares reading 2,000 packed scripts through the engine's resource manager with inflating the
 * same entries straight from memory. The scripts are generated with a fixed seed, packed into a
 * game archive and then read by name. Packed bytes, sizes and CRCs are taken from that archive
 * before the timing starts, so the in-memory side touches no files while it is measured.
 */
#include <libdeflate.h>

#include <random>

#include "engine/base/files.h"
#include "engine/platform/folders.h"
#include "engine/platform/zip_reader.h"
#include "packer/packer.h"
#include "resources/resource_manager.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kScriptCount = 2000;
constexpr size_t kScriptSize = 16 * 1024;

/// Text that deflates about as well as real scripts do.
std::string MakeScript(std::mt19937& random) {
  static constexpr const char* kWords[] = {"actor", "stage",  "target", "speed", "count", "model",  "effect", "timer",
                                           "quest", "widget", "config", "item",  "skill", "camera", "state",  "index"};
  const auto word = [&] { return kWords[random() % std::size(kWords)]; };
  std::string script;
  // The size is checked before a function is added, so a script ends a little above 16,384 bytes.
  while (script.size() < kScriptSize) {
    script += fmt::format("function M:on_{}_{}({})\n  if self.{} > {} then\n    self.{}_{} = {}.{}\n  end\nend\n\n",
                          word(), word(), word(), word(), random() % 10'000, word(), word(), word(), word());
  }
  return script;
}

std::vector<std::string> InstallScripts(const EngineOptions& options) {
  const std::string source = bench::ScratchFolder() + "/source";
  std::mt19937 random(1);
  std::vector<std::string> names;
  for (int i = 0; i < kScriptCount; ++i) {
    names.push_back(fmt::format("game/module_{:04}.lua", i));
    // The file goes under scripts/, but the returned name leaves that folder out, because the
    // archive is searched without it.
    files::WriteText(source + "/scripts/" + names.back(), MakeScript(random));
  }
  PackGame({.source = source, .output = options.content});
  Folders::Configure(options.content, options.home);
  return names;
}

/// An entry as the archive holds it, in memory.
struct Packed {
  Bytes bytes;
  size_t size = 0;
  uint32_t crc = 0;
};

/// The least that reading an entry can cost: inflating it from memory with the fastest inflater, and checking its CRC.
void InflateAll(const std::vector<Packed>& entries, libdeflate_decompressor& inflater) {
  // 32,768 bytes hold a whole script, which passes 16,384 by less than one generated function.
  Bytes output(2 * kScriptSize);
  for (const Packed& entry : entries) {
    size_t size = 0;
    // Given a place for the actual size, libdeflate also succeeds when the output is shorter than
    // the buffer, so the size needs its own comparison.
    if (libdeflate_deflate_decompress(&inflater, entry.bytes.data(), entry.bytes.size(), output.data(), output.size(),
                                      &size) != LIBDEFLATE_SUCCESS ||
        size != entry.size || libdeflate_crc32(0, output.data(), size) != entry.crc) {
      Fail("An entry does not inflate");
    }
  }
}

void Measure() {
  const EngineOptions options = bench::ScratchEngine();
  const RunningEngine engine(options);
  const std::vector<std::string> names = InstallScripts(options);

  const ZipReader pack(options.content + "/buildin/gamedata/script64/game.zip");
  std::vector<Packed> entries;
  for (const std::string& name : names) {
    const ZipEntryInfo& entry = At(pack.Entries(), pack.Find(name));
    // Entries keep the order of the names, so both sides go through the scripts in the same
    // sequence.
    entries.push_back({pack.ReadPacked(pack.Find(name)), entry.size, entry.crc});
  }
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  const ScopeExit end([&] { libdeflate_free_decompressor(inflater); });

  ResourceManager2& resources = ResourceManager2::Instance();
  const auto readAll = [&] {
    for (const std::string& name : names) benchmark::DoNotOptimize(resources.ReadBytes(name).value().length);
  };
  bench::Figure("raw_read_ratio", bench::Ratio(readAll, [&] { InflateAll(entries, *inflater); }));
}

}  // namespace
}  // namespace quorvel

int main() { quorvel::Measure(); }
