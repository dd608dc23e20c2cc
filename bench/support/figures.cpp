#include "support/figures.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"

namespace {

constinit thread_local int64_t allocations = 0;

}  // namespace

void* operator new(size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace quorvel::bench {

void Figure(std::string_view name, double value) {
  fmt::print("figure {} {:.4g}\n", name, value);
  std::fflush(stdout);
}

double Seconds(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestSeconds(const Work& work, int runs) {
  double best = Seconds(work);
  for (int run = 1; run < runs; ++run) best = std::min(best, Seconds(work));
  return best;
}

double Ratio(const Work& ours, const Work& reference, int runs) {
  double bestOurs = kInfinity;
  double bestReference = kInfinity;
  for (int run = 0; run < runs; ++run) {
    bestOurs = std::min(bestOurs, Seconds(ours));
    bestReference = std::min(bestReference, Seconds(reference));
  }
  return bestOurs / bestReference;
}

double Percentile(std::vector<double> samples, double fraction) {
  std::ranges::sort(samples);
  return At(samples, ToInt(std::ceil(fraction * static_cast<double>(samples.size()))) - 1);
}

int64_t CountAllocations(const Work& work) {
  const int64_t before = allocations;
  work();
  return allocations - before;
}

size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

const std::string& ScratchFolder() {
  static const struct Scratch {
    std::string path = std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX";
    Scratch() {
      if (!mkdtemp(path.data())) Fail<IoFailure>("cannot make the folder {}", path);
    }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } scratch;
  return scratch.path;
}

EngineOptions ScratchEngine(const ScreenOptions& screen) {
  std::filesystem::create_directories(ScratchFolder() + "/content");
  return {ScratchFolder() + "/content", ScratchFolder() + "/home", screen, 1.0f / 30.0f};
}

}  // namespace quorvel::bench
