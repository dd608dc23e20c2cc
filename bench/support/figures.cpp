/*
 * Counts allocations and takes times for the benchmarks. The allocation functions defined here add
 * to a per-thread total and then call the C library's own; CountAllocations reads that total
 * before and after the work. Timings keep the least of several runs, and InTurns alternates the
 * sides of a comparison. SeparateDriverAllocations has to run once the graphics libraries are
 * loaded: it publishes their code ranges, and from then on Count splits its total by the caller's
 * address.
 */
#include "support/figures.h"

#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/script/script_state.h"

// Every allocation of the process passes through here, C libraries' included; each thread counts its own.

extern "C" {
// The entry points of glibc beneath the public names. Calling malloc from the replacements below
// would recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Initial-exec, so that counting allocates nothing and runs before any other thread exists.
[[gnu::tls_model("initial-exec")]] constinit thread_local int64_t allocations = 0;
[[gnu::tls_model("initial-exec")]] constinit thread_local int64_t driverAllocations = 0;

void CountOne() { ++allocations; }

/// The code of the graphics driver's libraries, once they are told apart; written before the count is published.
struct CodeRange {
  // Half open: `low` is inside, `high` is the first address past the code.
  uintptr_t low = 0, high = 0;
};
constinit std::array<CodeRange, 64> driverCode{};
// Zero means that the driver is not told apart yet. Constant initialization matters, as malloc can
// be called before any constructor has run.
constinit std::atomic<size_t> driverCodeCount = 0;

bool IsDriverCode(const void* caller) {
  // Pairs with the release store in SeparateDriverAllocations: whoever sees the count also sees
  // the ranges written before it.
  const size_t count = driverCodeCount.load(std::memory_order_acquire);
  const auto address = reinterpret_cast<uintptr_t>(caller);
  for (size_t i = 0; i < count; ++i) {
    if (address >= driverCode[i].low && address < driverCode[i].high) return true;
  }
  return false;
}

/// Counts one allocation, as the driver's when `caller`, the code that asked for it, is in the driver.
[[gnu::always_inline]] inline void Count(const void* caller) {
  // A relaxed load will do for this quick way out, because IsDriverCode loads the count again with
  // acquire before it reads a range.
  if (driverCodeCount.load(std::memory_order_relaxed) != 0 && IsDriverCode(caller)) {
    ++driverAllocations;
  } else {
    ++allocations;
  }
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* memory, size_t size) {
  // Counts one even when the block grows in place.
  Count(__builtin_return_address(0));
  return __libc_realloc(memory, size);
}
}

void* operator new(size_t size) {
  Count(__builtin_return_address(0));
  // Goes round the malloc above, which would count the block a second time and see this operator
  // as its caller, not the code that used `new`.
  if (void* memory = __libc_malloc(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t alignment) {
  Count(__builtin_return_address(0));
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
  // The first run is outside the loop, so even `runs` of 0 gives a real time.
  double best = Seconds(work);
  for (int run = 1; run < runs; ++run) best = std::min(best, Seconds(work));
  return best;
}

Measure Side::Timing(Work work) {
  return [work = std::move(work)] { return Seconds(work); };
}

namespace {

double TurnSeconds(const Side& side) {
  // Either may be empty, and calling an empty std::function throws. Neither falls inside what
  // `measure` times.
  if (side.before) side.before();
  const double seconds = side.measure();
  if (side.after) side.after();
  return seconds;
}

}  // namespace

Bests InTurns(const Side& ours, const Side& reference, int turns) {
  // The first turn beats infinity. With no turns both stay there, and Ratio gives NaN.
  Bests bests{kInfinity, kInfinity};
  for (int turn = 0; turn < turns; ++turn) {
    bests.ours = std::min(bests.ours, TurnSeconds(ours));
    bests.reference = std::min(bests.reference, TurnSeconds(reference));
  }
  return bests;
}

std::vector<double> InTurns(std::span<const Side> sides, int turns) {
  std::vector<double> bests(sides.size(), kInfinity);
  for (int turn = 0; turn < turns; ++turn) {
    for (size_t i = 0; i < sides.size(); ++i) bests[i] = std::min(bests[i], TurnSeconds(sides[i]));
  }
  return bests;
}

double Ratio(const Side& ours, const Side& reference, int turns) { return InTurns(ours, reference, turns).Ratio(); }

double Percentile(std::vector<double> samples, double fraction) {
  std::ranges::sort(samples);
  // Nearest rank: of 2400 samples at 0.99, ceil(2376) - 1 is index 2375, which leaves 24 samples
  // above it. There must be at least one sample, or the index is -1.
  return At(samples, ToInt(std::ceil(fraction * static_cast<double>(samples.size()))) - 1);
}

int64_t CountAllocations(const Work& work) {
  // The hook stays set afterwards. Calls may nest, since each takes a difference of the running
  // total and never resets it.
  ScriptState::WatchAllocations(&CountOne);
  const int64_t before = allocations;
  work();
  return allocations - before;
}

namespace {

/// The libraries through which the graphics are drawn: the dispatch, the EGL and GL ES front ends, the driver, and the
/// compiler and kernel interface that it loads.
bool IsDriverLibrary(std::string_view path) {
  // Matched anywhere in the path, so "/dri/" takes in a whole folder of drivers. The dot in
  // "libGL." keeps out names that merely begin alike, such as libGLU.
  constexpr std::string_view kParts[] = {"libepoxy", "libEGL", "libGLES",    "libGLX",  "libGL.", "libglapi",
                                         "libgbm",   "/dri/",  "libgallium", "libLLVM", "libdrm"};
  return std::ranges::any_of(kParts, [path](std::string_view part) { return path.find(part) != path.npos; });
}

int AddDriverCode(dl_phdr_info* library, size_t, void* found) {
  auto& count = *static_cast<size_t*>(found);
  if (!library->dlpi_name || !IsDriverLibrary(library->dlpi_name)) return 0;
  for (int i = 0; i < library->dlpi_phnum && count < driverCode.size(); ++i) {
    const ElfW(Phdr)& segment = library->dlpi_phdr[i];
    // Return addresses lie in executable segments; data segments would only use up the 64 places.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    // Segment addresses are relative to where the library was loaded.
    const uintptr_t low = library->dlpi_addr + segment.p_vaddr;
    driverCode[count++] = {low, low + segment.p_memsz};
  }
  // Any other answer would end dl_iterate_phdr's walk before the remaining libraries.
  return 0;
}

}  // namespace

void SeparateDriverAllocations() {
  // Once only: the other threads read the ranges without a lock.
  if (driverCodeCount.load() != 0) return;
  // Counted locally, so that other threads go on seeing zero until every range is written.
  size_t count = 0;
  dl_iterate_phdr(&AddDriverCode, &count);
  if (count == 0) Fail("no library of a graphics driver is loaded");
  driverCodeCount.store(count, std::memory_order_release);
}

int64_t CountDriverAllocations(const Work& work) {
  const int64_t before = driverAllocations;
  work();
  return driverAllocations - before;
}

size_t HeapInUse() {
  // Large blocks that are mapped on their own are not in `uordblks`; `hblkhd` adds them.
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

const std::string& ScratchFolder() {
  static const struct Scratch {
    std::string path = std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX";
    Scratch() {
      // mkdtemp writes the unique name over the X's, so `path` is the real folder from here on.
      if (!mkdtemp(path.data())) Fail<IoFailure>("cannot make the folder {}", path);
    }
    ~Scratch() {
      std::error_code ignored;
      // The overload with an error code reports a failed removal without throwing, which in a
      // destructor would end the program.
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
