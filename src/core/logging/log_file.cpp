#include "core/logging/log_file.h"

#include <array>
#include <mutex>

#include "engine/base/lifetime/global.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "foundation/console.h"
#include "foundation/file_util.h"

namespace quorvel {
namespace {

constexpr std::array<std::string_view, 4> kGuideMarkers = {"[[[GuideNode]]]\n", "[[[GuideAction]]]\n",
                                                           "[[[GuideTrigger]]]\n", "[[[GuideError]]]\n"};

std::string Items(const LogEntry& entry) {
  switch (entry.kind) {
    case LogKind::Error:
      return fmt::format("[[[Error]]]\n{}\n{}\n[[[-]]]\n\n\n", entry.message, entry.stack);
    case LogKind::Exception:
      return fmt::format("[[[Exception]]]\n{}\n{}\n[[[-]]]\n\n\n", entry.message, entry.stack);
    case LogKind::Warning:
      return fmt::format("{}\n{}\n\n\n", entry.message, entry.stack);
    default:
      return entry.message + "\n\n\n";
  }
}

/// Entries arrive on any thread and only join the pending text; the file is the main thread's alone.
class Recorder : public Object {
 public:
  ~Recorder() override { Log::RemoveListener(_listener); }

  void Open(const std::string& path) {
    Close();
    _logWriter = files::File(path, files::File::Mode::Create);
    Log::AddListener(_listener, Log::Threads::Any);
    guideLogReceived.Add(this, &Recorder::GuideLogCallBack);
  }

  void WritePending() {
    if (!_logWriter) return;
    std::unique_lock lock(_mutex);
    const std::string pending = std::exchange(_logs, {});
    lock.unlock();
    if (!pending.empty()) _logWriter.Write(AsBytes(pending));
  }

  bool IsOpen() const { return static_cast<bool>(_logWriter); }

  void Close() {
    Log::RemoveListener(_listener);
    guideLogReceived.Remove(this, &Recorder::GuideLogCallBack);
    _logWriter.Close();
  }

  Event<const std::string&, int> guideLogReceived;

 private:
  void HandlerLogCallBack(const LogEntry& entry) { Record(entry.message, Items(entry)); }

  void GuideLogCallBack(const std::string& message, int type) {
    const bool marked = type >= 1 && type <= std::ssize(kGuideMarkers);
    Record(message, fmt::format("{}{}\n", marked ? kGuideMarkers[type - 1] : "", message));
  }

  void Record(const std::string& message, std::string_view items) {
    const std::scoped_lock lock(_mutex);
    if (message == _lastLogString) return;
    _lastLogString = message;
    _logs += items;
  }

  const Log::Listener _listener{this, &Recorder::HandlerLogCallBack};
  files::File _logWriter;
  std::mutex _mutex;
  std::optional<std::string> _lastLogString;
  std::string _logs;
};

template <class Work>
void CloseOnFailure(std::string_view operation, Work work) {
  Recorder& recorder = Global<Recorder>();
  try {
    work(recorder);
  } catch (const std::exception& failure) {
    recorder.Close();
    Console::Error::WriteLine("[LogFile.{0}()] ex={1}", operation, failure.what());
  }
}

std::string& ProgramName() {
  static std::string name = "quorvel";
  return name;
}

/// A file in the place of the logs' folder, or a folder in a log's, would keep every later run from keeping its log,
/// and a FIFO there would hold the run once the log fills it.
void MakeWayForLogs() {
  for (const std::string& log : {LogFile::LOG_PATH(), LogFile::LAST_LOG_PATH()}) {
    HomeFiles::MakeWay(log, HomeFiles::Way::File);
  }
}

}  // namespace

// Read from the folder each time rather than fixed at first use: an engine started afresh over another home, as the
// tests start one, then keeps its log there.
std::string LogFile::LOG_PATH() { return fmt::format("{}/logs/{}.log", Folders::PersistentData(), ProgramName()); }
std::string LogFile::LAST_LOG_PATH() {
  return fmt::format("{}/logs/last-{}.log", Folders::PersistentData(), ProgramName());
}
void LogFile::SetProgramName(std::string name) { ProgramName() = std::move(name); }

void LogFile::Init(std::string_view savePath) {
  CloseOnFailure("Init", [&](Recorder& recorder) {
    MakeWayForLogs();
    FileUtil::SafeMove(LOG_PATH(), LAST_LOG_PATH());
    files::CreateFolder(Folders::PersistentData() + std::string(savePath));
    recorder.Open(LOG_PATH());
  });
}

void LogFile::Tick() {
  CloseOnFailure("Tick", [](Recorder& recorder) { recorder.WritePending(); });
}

void LogFile::Release() {
  CloseOnFailure("Release", [](Recorder& recorder) {
    const bool wasOpen = recorder.IsOpen();
    // The lines since the last frame are written too: a run's last lines, the quit among them, matter most.
    recorder.WritePending();
    recorder.Close();
    if (wasOpen) Log::Notice("The whole log of this run is in {}", LOG_PATH());
  });
}

Event<const std::string&, int>& LogFile::guideLogReceived() { return Global<Recorder>().guideLogReceived; }

}  // namespace quorvel
