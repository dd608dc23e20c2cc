#include <zlib.h>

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
    files::WriteText(source + "/scripts/" + names.back(), MakeScript(random));
  }
  PackGame({.source = source, .output = options.content});
  Folders::Configure(options.content, options.home);
  return names;
}

void InflateAll(std::vector<Bytes>& entries) {
  Bytes output(2 * kScriptSize);
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  const ScopeExit end([&] { inflateEnd(&stream); });
  for (Bytes& entry : entries) {
    inflateReset(&stream);
    stream.next_in = entry.data();
    stream.avail_in = static_cast<uInt>(entry.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) Fail("An entry does not inflate");
  }
}

void Measure() {
  const EngineOptions options = bench::ScratchEngine();
  const RunningEngine engine(options);
  const std::vector<std::string> names = InstallScripts(options);

  const ZipReader pack(options.content + "/buildin/gamedata/script64/game.zip");
  std::vector<Bytes> entries;
  for (const std::string& name : names) entries.push_back(pack.ReadPacked(pack.Find(name)));

  ResourceManager2& resources = ResourceManager2::Instance();
  const auto readAll = [&] {
    for (const std::string& name : names) benchmark::DoNotOptimize(resources.ReadBytes(name).value().length);
  };
  bench::Figure("raw_read_ratio", bench::Ratio(readAll, [&] { InflateAll(entries); }));
}

}  // namespace
}  // namespace quorvel

int main() { quorvel::Measure(); }
