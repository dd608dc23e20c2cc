/*
 * Brings log lines from several threads into the engine's log through one main thread. `Compose`
 * adds the prefix, then `Output` either collects the line or writes it; other threads compose with
 * the frame and time that `Tick` last sampled, and queue the output. `Init` has to come first, and
 * `Tick` has to keep running for the samples and the timed flush to move on.
 */
#include "foundation/console.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "engine/scene/time.h"
#include "foundation/loom.h"

namespace quorvel {
namespace {

constexpr float kFlushInterval = 3;

// Other threads read the atomics; the rest is the main thread's, or unused before `Init`.
std::atomic<std::thread::id> mainThreadId;
std::atomic<ConsoleFlags> currentFlags = ConsoleFlags::None;
std::atomic<int32_t> sampledFrame = 0;
std::atomic<float> sampledTime = 0;
/// Info lines collected while `FlushOnWrite` is clear.
std::string sbLogText;
float nextFlushLogTime = 0;

// Adding a flag that is already set changes nothing: 5 | 4 is 5, so 4 is set, but 5 | 2 is 7, so 2
// is not.
bool Has(ConsoleFlags flag) { return (currentFlags.load() | flag) == currentFlags; }

constexpr size_t kLogTextRoom = 1024;

void CheckFlushLogText() {
  if (!sbLogText.empty()) Log::Write(LogKind::Info, std::exchange(sbLogText, {}));
}

/// Lines written at once need no buffer; collected ones get room for a few.
void OnFlagChanged() {
  if (Has(ConsoleFlags::FlushOnWrite)) {
    CheckFlushLogText();
    sbLogText.shrink_to_fit();
  } else {
    sbLogText.reserve(kLogTextRoom);
  }
}

void Output(LogKind level, const std::string& line, detail::ConsoleLine kind) {
  if (level == LogKind::Info && kind == detail::ConsoleLine::Plain && !Has(ConsoleFlags::FlushOnWrite)) {
    sbLogText += line + '\n';
  } else {
    // Collected lines go out first, so the log keeps the order of writing: an error lands below
    // the info lines that preceded it.
    CheckFlushLogText();
    switch (kind) {
      case detail::ConsoleLine::Plain:
        Log::Write(level, line);
        break;
      case detail::ConsoleLine::Trace:
        Log::WriteTrace(level, line);
        break;
      case detail::ConsoleLine::Repeat:
        Log::WriteRepeat(level, line);
        break;
      case detail::ConsoleLine::Failure:
        Log::WriteFailure(level, line);
        break;
    }
  }
  if (Has(ConsoleFlags::OpenStandardOutput)) fmt::print(level == LogKind::Error ? stderr : stdout, "{}\n", line);
}

/// The frame number's text, made once a frame. Each thread keeps its own, together with its number, so that no line
/// takes another thread's.
const std::string& FrameText(int32_t frame) {
  thread_local int32_t lastFrameCount = -1;
  thread_local std::string text = "-1";
  if (frame != lastFrameCount) {
    lastFrameCount = frame;
    text = fmt::format("{}", frame);
  }
  return text;
}

std::string Compose(std::string_view message, int32_t frame, float time) {
  if (!Has(ConsoleFlags::DetailedMessage)) return std::string(message);
  return fmt::format("[f={}, time={:.3f}] {}", FrameText(frame), time, message);
}

}  // namespace

void detail::WriteConsoleLine(LogKind level, std::string_view message, ConsoleLine kind) {
  const std::thread::id main = mainThreadId;
  // A default id names no thread, which is the state before `Init`.
  if (main == std::thread::id()) return;
  if (main == std::this_thread::get_id()) {
    return Output(level, Compose(message, Time::Frame(), Time::RealTime()), kind);
  }
  // The prefix and the stack are captured here, while the writing thread is still at the call;
  // inside the queued function they would describe the main thread at a later moment.
  Loom::QueueOnMainThread(
      [level, kind, line = Compose(message, sampledFrame, sampledTime) + '\n' + NativeStackTrace()] {
        Output(level, line, kind);
      });
}

void Console::Exception::WriteLine(const std::exception& failure) {
  const std::string stack = NativeStackTrace();
  Error::WriteLine("[exception]ex={0}: {1},st={2}", DemangledName(typeid(failure)), failure.what(), stack);
  Error::WriteTrace(stack);
  LogFailure(failure);
}

void Console::Init() {
  SetFlags(ConsoleFlags::DetailedMessage | ConsoleFlags::FlushOnWrite);
  sampledTime = Time::RealTime();
  // Set last, because this opens the logger to other threads, which then find the flags and the
  // time in place.
  mainThreadId = std::this_thread::get_id();
}

void Console::Tick() {
  sampledTime = Time::RealTime();
  sampledFrame = Time::Frame();
  // With a flush at time 10, the next comes at the first tick from 13 on.
  if (Has(ConsoleFlags::FlushOnWrite) || !Has(ConsoleFlags::FlushAtIntervals) || sampledTime < nextFlushLogTime) return;
  CheckFlushLogText();
  nextFlushLogTime = sampledTime + kFlushInterval;
}

ConsoleFlags Console::Flags() { return currentFlags; }

void Console::SetFlags(ConsoleFlags flags) {
  // Only a real change touches the buffer, which has no lock, so flags are changed on the main
  // thread.
  if (currentFlags.exchange(flags) != flags) OnFlagChanged();
}

}  // namespace quorvel
