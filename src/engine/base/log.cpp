#include "engine/base/log.h"
#include "engine/base/log_gloss.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

namespace quorvel {
namespace {

struct Listeners {
  std::recursive_mutex mutex;
  Event<const LogEntry&> mainOnly;
  Event<const LogEntry&> any;
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

constinit std::atomic<Log::Echo> echoes{Log::Echo::Summary};
constinit std::atomic<LogGloss> glosses{nullptr};
constinit thread_local bool insideListener = false;

bool IsQuiet(LogKind kind) { return kind == LogKind::Info || kind == LogKind::Debug; }

/// The length of the frame stamp that begins a line of the game's console, "[f=12, time=0.400] ", or 0. The log file
/// keeps the stamp; the terminal, which a person reads as it comes, leaves it out.
size_t FrameStampLength(std::string_view line) {
  constexpr std::string_view kStart = "[f=", kTime = ", time=", kEnd = "] ";
  if (!line.starts_with(kStart)) return 0;
  const size_t time = line.find(kTime);
  const size_t end = line.find(kEnd);
  if (time == std::string_view::npos || end == std::string_view::npos || end < time) return 0;
  const auto all = [](std::string_view part, std::string_view allowed) {
    return !part.empty() && part.find_first_not_of(allowed) == std::string_view::npos;
  };
  const std::string_view frame = line.substr(kStart.size(), time - kStart.size());
  const std::string_view seconds = line.substr(time + kTime.size(), end - time - kTime.size());
  return all(frame, "-0123456789") && all(seconds, "0123456789.") ? end + kEnd.size() : 0;
}

void PrintOnTerminal(const LogEntry& entry, Log::Echo echo) {
  constexpr std::array<std::string_view, 7> kPrefixes{"error: ",     "assert: ", "warning: ", "",
                                                      "exception: ", "",         "debug: "};
  if (echo == Log::Echo::None || (echo == Log::Echo::Summary && (IsQuiet(entry.kind) || entry.trace || entry.repeat)))
    return;
  const std::string_view whole = std::string_view(entry.message).substr(FrameStampLength(entry.message));
  // What follows a warning's or an error's first line is mostly a stack, which the log file keeps. An exception's text,
  // and any failure's written as its own, is the failure's, whose trace is kept apart, and the terminal shows it whole,
  // as a notice.
  const bool shownWhole =
      echo == Log::Echo::All || entry.kind == LogKind::Notice || entry.kind == LogKind::Exception || entry.whole;
  const std::string_view message = shownWhole ? whole : whole.substr(0, whole.find('\n'));
  const std::string_view prefix = kPrefixes[static_cast<size_t>(entry.kind)];
  std::string line = fmt::format("{}{}\n", prefix, message);
  if (const LogGloss gloss = glosses.load()) {
    const std::string words = gloss(whole.substr(0, whole.find('\n')));
    if (!words.empty()) line += fmt::format("{:{}}({})\n", "", prefix.size(), words);
  }
  std::FILE* stream = IsQuiet(entry.kind) || entry.kind == LogKind::Notice ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

void Notify(const LogEntry& entry) {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  insideListener = true;
  Guarded([&] { listeners.any.Raise(entry); });
  if (IsMainThread()) Guarded([&] { listeners.mainOnly.Raise(entry); });
  insideListener = false;
}

/// A frame's function, or nothing when the program keeps no name for it (a function local to its file, or one the
/// program does not export).
std::optional<std::string> FrameName(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_sname) return std::nullopt;
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr),
                                                    std::free);
  return name ? name.get() : info.dli_sname;
}

/// The file that a frame's code lies in, by its own name.
std::string FrameFile(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return "the program";
  const std::string_view file = info.dli_fname;
  return std::string(file.substr(file.rfind('/') + 1));
}

}  // namespace

namespace {

void WriteEntry(LogEntry entry) {
  if (entry.stack.empty() && (entry.kind == LogKind::Warning || entry.IsProblem())) entry.stack = NativeStackTrace();
  PrintOnTerminal(entry, echoes);
  if (!insideListener) Notify(entry);
}

}  // namespace

void Log::Write(LogKind kind, std::string_view message, std::string_view stack) {
  WriteEntry({kind, std::string(message), std::string(stack)});
}

void Log::WriteTrace(LogKind kind, std::string_view trace) {
  WriteEntry({.kind = kind, .message = std::string(trace), .trace = true});
}

void Log::WriteRepeat(LogKind kind, std::string_view message, std::string_view stack) {
  WriteEntry({.kind = kind, .message = std::string(message), .stack = std::string(stack), .repeat = true});
}

void Log::WriteFailure(LogKind kind, std::string_view message) {
  WriteEntry({.kind = kind, .message = std::string(message), .whole = true});
}

void Log::Tell(LogKind kind, std::string_view message) { PrintOnTerminal({kind, std::string(message)}, echoes); }

void Log::AddListener(const Listener& listener, Threads threads) {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  (threads == Threads::Any ? listeners.any : listeners.mainOnly).Add(listener);
}

void Log::RemoveListener(const Listener& listener) {
  Listeners& listeners = TheListeners();
  const std::lock_guard lock(listeners.mutex);
  if (!listeners.mainOnly.Remove(listener)) listeners.any.Remove(listener);
}

Log::Echo Log::SetEcho(Echo echo) { return echoes.exchange(echo); }

void SetLogGloss(LogGloss gloss) { glosses = gloss; }

bool IsMainThread() {
  static thread_local const bool isMain = gettid() == getpid();
  return isMain;
}

std::string NativeStackTrace() {
  std::array<void*, 24> frames{};
  const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  std::string trace;
  // A run of frames without names is one line of words, not a column of addresses.
  int unnamed = 0;
  std::string unnamedFile;
  const auto endRun = [&] {
    if (unnamed > 0)
      trace += fmt::format("({} unnamed frame{} in {})\n", unnamed, unnamed == 1 ? "" : "s", unnamedFile);
    unnamed = 0;
  };
  for (int i = 1; i < count; ++i) {
    if (const std::optional<std::string> name = FrameName(frames[i])) {
      endRun();
      trace += *name + '\n';
      continue;
    }
    const std::string file = FrameFile(frames[i]);
    if (unnamed > 0 && file != unnamedFile) endRun();
    unnamedFile = file;
    ++unnamed;
  }
  endRun();
  return trace;
}

}  // namespace quorvel
