/*
 * Opens packed asset files and serves their entries, either at once or through loads whose slow
 * part runs on a worker. A file's bytes become a shared, constant BundleContents, and Keep puts
 * the bundle around it into a global list that holds it until Unload. An asynchronous load starts
 * its job in its constructor, is polled through IsDone and completes on the polling thread, where
 * damage is reported. For an asset, the bytes that the worker unpacked are parked in `_unpacked`,
 * so that the ordinary Load finds them in Read.
 */
#include "engine/assets/bundle.h"

#include <atomic>
#include <future>

#include "engine/assets/bundle_format.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/time.h"

namespace quorvel {

/// One job on the shared pool. Whoever needs the result before a worker has started the job runs it itself.
template <class Result>
class BackgroundWork {
 public:
  explicit BackgroundWork(std::function<Result()> work) : _job(std::make_shared<Job>(std::move(work))) {
    // The lambda shares ownership of the job, so a worker that gets to it late still finds it,
    // even when this object is gone.
    ThreadPool::Shared().Post([job = _job] { job->RunOnce(); });
  }
  // Claiming a job that has not started turns the worker's later RunOnce into nothing. A job that
  // is already running is not waited for.
  ~BackgroundWork() { _job->claimed = true; }

  // To be asked before Take, since `get` leaves the future without a state to wait on.
  bool IsDone() const { return _job->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  /// Throws what the work threw.
  Result Take() {
    // Does nothing when a worker has claimed the job, and `get` then blocks until that worker is
    // through. Otherwise the job runs here, so a full queue cannot hold up the caller.
    _job->RunOnce();
    return _job->result.get();
  }

 private:
  struct Job {
    explicit Job(std::function<Result()> work) : task(std::move(work)) {}
    void RunOnce() {
      // The exchange lets a single caller see false. A packaged task may run just once and throws
      // on a second call.
      if (!claimed.exchange(true)) task();
    }

    std::packaged_task<Result()> task;
    // Has to stay below `task`, because members are initialised in the order of their declaration.
    std::future<Result> result = task.get_future();
    std::atomic<bool> claimed = false;
  };

  std::shared_ptr<Job> _job;
};

namespace {

constexpr std::string_view kAssetsFolder = "Assets/";

struct OpenBundles {
  std::vector<Ref<Bundle>> bundles;
};

using SharedContents = std::shared_ptr<const BundleContents>;

/// The bytes of a bundle file fail its checks. A missing or unreadable file is not damaged in this sense.
struct DamagedBundle : FormatFailure {
  DamagedBundle(const std::string& message, std::string_view what) : FormatFailure(message), reason(what) {}

  // The bare cause, without the file name that the message may carry; the hook gets the file as an
  // argument of its own.
  std::string reason;
};

/// Any thread.
SharedContents ReadContents(std::string_view file) {
  Bytes bytes;
  try {
    bytes = files::Read(file);
  } catch (const Failure& failure) {
    Fail<IoFailure>("The bundle {} cannot be opened: {}", file, failure.what());
  }
  // Parsed in a try of its own, so that failed checks become DamagedBundle while a file that
  // cannot be read stays an IoFailure, which Reporting passes on without calling the hook.
  try {
    return std::make_shared<BundleContents>(std::move(bytes));
  } catch (const Failure& failure) {
    throw DamagedBundle(fmt::format("The bundle {} cannot be opened: {}", file, failure.what()), failure.what());
  }
}

/// Any thread.
Bytes Unpack(const BundleContents::Entry& entry) {
  try {
    return BundleContents::Unpack(entry);
  } catch (const FormatFailure& failure) {
    throw DamagedBundle(failure.what(), failure.what());
  }
}

/// What `read` gives. Damage that it meets in the bundle `file` is told to the game, then thrown on. Main thread.
template <class Read>
auto Reporting(std::string_view file, Read&& read) {
  try {
    return read();
  } catch (const DamagedBundle& damage) {
    const auto& damaged = Bundle::Hooks().damaged;
    // The name is empty for a bundle made by FromBytes, and then there is no file to report.
    if (!file.empty() && damaged) damaged(file, damage.reason);
    throw;
  }
}

Ref<Bundle> Keep(SharedContents contents, std::string_view file) {
  // The list's reference keeps the bundle open when the caller drops its own. Appending keeps the
  // order of opening that AllOpen gives.
  return Global<OpenBundles>().bundles.emplace_back(MakeRef<Bundle>(std::move(contents), std::string(file)));
}

}  // namespace

Bundle::HookTable& Bundle::Hooks() { return Global<HookTable>(); }

Bundle::Bundle(SharedContents contents, std::string file) : _contents(std::move(contents)), _file(std::move(file)) {
  static std::atomic<int32_t> lastId{0};
  // Incremented before use, so the first bundle gets 1 and 0 stays free.
  _instanceId = ++lastId;
}

Ref<Bundle> Bundle::Open(std::string_view file) {
  return GuardedOr(nullptr, [&] { return Keep(Reporting(file, [&] { return ReadContents(file); }), file); });
}

Ref<BundleLoad> Bundle::OpenAsync(std::string_view file) { return MakeRef<BundleLoad>(std::string(file)); }

Ref<Bundle> Bundle::FromBytes(Bytes bytes) { return Keep(std::make_shared<BundleContents>(std::move(bytes)), {}); }

std::vector<Ref<Bundle>> Bundle::AllOpen() { return Global<OpenBundles>().bundles; }

const std::string& Bundle::Name() const { return _contents->name; }

std::vector<std::string> Bundle::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [key, entry] : _contents->entries) paths.push_back(entry.path);
  return paths;
}

Ref<AssetLoad> Bundle::LoadAsync(std::string_view path) { return MakeRef<AssetLoad>(*this, path); }

void Bundle::Unload(bool destroyAssets) {
  // The list may hold the last reference; without this one, the erase could destroy the bundle
  // before Forget runs.
  const Ref<Bundle> self(this);
  Close();
  MarkDestroyed();
  if (OpenBundles* open = ExistingGlobal<OpenBundles>()) std::erase(open->bundles, self);
  Forget(destroyAssets);
}

std::optional<std::string> Bundle::Locate(std::string_view file) const {
  const BundleContents::Entry* entry = nullptr;
  // "assets/ui/logo.png" is looked up as "ui/logo.png" first, and then as it stands, in case an
  // entry really is stored below "Assets/".
  if (text::StartsWithIgnoreCase(file, kAssetsFolder)) entry = _contents->Find(file.substr(kAssetsFolder.size()));
  if (!entry) entry = _contents->Find(file);
  if (entry) return entry->path;
  if (text::Contains(file, "/")) return std::nullopt;
  // A bare name such as "hero" or "hero.glb" finds "models/hero.glb". When several folders hold
  // that name, the first entry in the map's order wins.
  for (const auto& [key, each] : _contents->entries) {
    if (text::EqualsIgnoreCase(files::Name(key), file) || text::EqualsIgnoreCase(files::Stem(key), file))
      return each.path;
  }
  return std::nullopt;
}

bool Bundle::Serves(std::string_view, std::string_view lowerFile) const {
  return _contents->entries.Contains(lowerFile);
}

Bytes Bundle::Read(const std::string& file) {
  // Extracting moves the parked bytes out, so they serve one read; the next read of the file
  // unpacks the entry again.
  if (auto unpacked = _unpacked.extract(file)) return std::move(unpacked.mapped());
  const BundleContents::Entry& entry = Require(_contents->Find(file));
  return Reporting(_file, [&] { return Unpack(entry); });
}

AsyncLoad::AsyncLoad() : _startFrame(Time::Frame()) {}

bool AsyncLoad::IsDone() {
  // A load started in frame 10 can finish in frame 11 at the earliest. On a driven clock the
  // worker is not asked, and Finish waits for it instead. `_done` is tested first because Complete
  // gives away the work that IsWorkerDone looks at.
  if (!_done && Time::Frame() != _startFrame && (Time::IsDriven() || IsWorkerDone())) Finish();
  return _done;
}

void AsyncLoad::Finish() {
  // Marked done before Complete runs, so that a poll from inside it does not start it again and a
  // failure is not retried.
  if (!std::exchange(_done, true)) Guarded([&] { Complete(); });
}

BundleLoad::BundleLoad(std::string file)
    : _file(std::move(file)),
      _reading(std::make_unique<BackgroundWork<SharedContents>>([file = _file] { return ReadContents(file); })) {}

// Defined here, where BackgroundWork is a complete type; the header merely declares it, and the
// unique pointer needs the full type to delete it.
BundleLoad::~BundleLoad() = default;

void BundleLoad::Abandon() {
  // With the work gone, Finish just marks the load done and opens nothing. Had the load finished
  // before, `_bundle` is set and is unloaded below.
  _reading.reset();
  Finish();
  if (_bundle) _bundle->Unload(true);
}

bool BundleLoad::IsWorkerDone() const { return _reading->IsDone(); }

void BundleLoad::Complete() {
  if (const auto reading = std::move(_reading))
    _bundle = Keep(Reporting(_file, [&] { return reading->Take(); }), _file);
}

AssetLoad::AssetLoad(Bundle& bundle, std::string_view path) : _bundle(&bundle), _path(path) {
  const std::optional<std::string> file = bundle.Locate(Bundle::FileOf(path));
  // Without a job IsWorkerDone is true, and Complete leaves the result empty.
  if (!file) return;
  _file = *file;
  // The job holds the contents themselves, because an entry's stored bytes are a view into them
  // and the bundle may be unloaded while the worker runs.
  _unpacking = std::make_unique<BackgroundWork<Bytes>>(
      [contents = bundle._contents, file = _file] { return Unpack(*contents->Find(file)); });
}

AssetLoad::~AssetLoad() = default;

bool AssetLoad::IsWorkerDone() const { return !_unpacking || _unpacking->IsDone(); }

void AssetLoad::Complete() {
  const auto unpacking = std::move(_unpacking);
  const Ref<Bundle> bundle = _bundle.Lock();
  if (!unpacking || !bundle) return;
  // Parked under the located path, the key by which Read looks for it during the Load below.
  bundle->_unpacked[_file] = Reporting(bundle->_file, [&] { return unpacking->Take(); });
  _asset = bundle->Load(_path);
  // Read has taken the bytes if it was called for this file; otherwise they would stay in memory
  // with the bundle.
  bundle.Peek()->_unpacked.erase(_file);
}

}  // namespace quorvel
