#include "support/figures.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/script/script_state.h"

// Every allocation of the process passes through here, C libraries' included; each thread counts its own.

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Initial-exec, so that counting allocates nothing and runs before any other thread exists.
[[gnu::tls_model("initial-exec")]] constinit thread_local int64_t allocations = 0;

void CountOne() { ++allocations; }

}  // namespace

extern "C" {
void* malloc(size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* memory, size_t size) {
  ++allocations;
  return __libc_realloc(memory, size);
}
}

void* operator new(size_t size) {
  ++allocations;
  if (void* memory = __libc_malloc(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t alignment) {
  ++allocations;
  if (void* memory = __libc_memalign(static_cast<size_t>(alignment), size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }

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

Measure Side::Timing(Work work) {
  return [work = std::move(work)] { return Seconds(work); };
}

namespace {

double TurnSeconds(const Side& side) {
  if (side.before) side.before();
  const double seconds = side.measure();
  if (side.after) side.after();
  return seconds;
}

}  // namespace

Bests InTurns(const Side& ours, const Side& reference, int turns) {
  Bests bests{kInfinity, kInfinity};
  for (int turn = 0; turn < turns; ++turn) {
    bests.ours = std::min(bests.ours, TurnSeconds(ours));
    bests.reference = std::min(bests.reference, TurnSeconds(reference));
  }
  return bests;
}

double Ratio(const Side& ours, const Side& reference, int turns) { return InTurns(ours, reference, turns).Ratio(); }

double Percentile(std::vector<double> samples, double fraction) {
  std::ranges::sort(samples);
  return At(samples, ToInt(std::ceil(fraction * static_cast<double>(samples.size()))) - 1);
}

int64_t CountAllocations(const Work& work) {
  ScriptState::WatchAllocations(&CountOne);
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
