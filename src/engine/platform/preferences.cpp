#include "engine/platform/preferences.h"

#include <cerrno>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/json.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"

namespace quorvel {
namespace {

/// Each value is stored as {"<type>": value}, since JSON alone does not tell 1 from 1.0.
class Store {
 public:
  /// The store of the present home folder.
  static Store& Open() {
    Store& store = Global<Store>();
    if (store._home != Folders::PersistentData()) store.Load();
    return store;
  }

  const Json& Values() const { return _values; }

  template <class Edit>
  void Change(Edit edit) {
    const Json before = _values;
    edit(_values);
    if (_values == before || _home.empty() || _keptAsFound) return;
    Guarded([&] {
      files::WriteText(HomeFiles::MakeWay(Path(), HomeFiles::Way::File), _values.Dump(Json::Layout::Indented));
    });
  }

 private:
  std::string Path() const { return files::Join(_home, "preferences.json"); }

  void Load() {
    _home = Folders::PersistentData();
    _values = Json::Members{};
    _keptAsFound = false;
    if (_home.empty()) return;
    const HomeFiles::Reading reading = HomeFiles::Read(Path(), kMostBytes);
    if (reading.Missing()) return;
    // The player's settings are theirs: a file that the player may not read is kept as it is, and no change of this
    // run is stored over it.
    if (reading.error == EACCES || reading.error == EPERM) {
      _keptAsFound = true;
      Log::Warning(
          "The preferences in {0} cannot be read, so they are kept as they are and this run stores no change to them: "
          "give the file back to your user with `chmod u+rw \"{0}\"` (or `sudo chown \"$(id -un)\" \"{0}\"` if "
          "another user owns it)",
          Path());
      return;
    }
    // Anything but a file in the file's place (a folder, a FIFO, a link that leads nowhere) holds no settings, and
    // would keep every change from being stored; its removal is told.
    if (!reading.bytes && HomeFiles::At(Path()) != HomeFiles::Kind::File) {
      Guarded([&] { HomeFiles::MakeWay(Path(), HomeFiles::Way::File); });
      return;
    }
    std::optional<Json> stored = reading.bytes ? Json::TryParse(AsText(*reading.bytes)) : std::nullopt;
    if (stored && stored->IsObject()) {
      _values = std::move(*stored);
    } else {
      Log::Warning("The preferences in {} are damaged and start afresh", Path());
    }
  }

  /// Far more than any game's settings, so that a damaged file is never read whole.
  static constexpr int64_t kMostBytes = int64_t{16} << 20;

  std::string _home;
  Json _values = Json::Members{};
  /// Whether the file in the home could not be read, and is left as it is.
  bool _keptAsFound = false;
};

const Json& Read(std::string_view key, std::string_view type) { return Store::Open().Values()[key][type]; }

void Write(std::string_view key, const char* type, Json value) {
  Store::Open().Change([&](Json& values) { values.Set(key, Json::Members{{type, std::move(value)}}); });
}

}  // namespace

int32_t Preferences::ReadInt(std::string_view key, int32_t fallback) {
  return GuardedOr(fallback, [&] { return Read(key, "int").IntOr(fallback); });
}

float Preferences::ReadFloat(std::string_view key, float fallback) { return Read(key, "float").FloatOr(fallback); }

std::string Preferences::ReadText(std::string_view key, std::string_view fallback) {
  return Read(key, "text").TextOr(fallback);
}

void Preferences::WriteInt(std::string_view key, int32_t value) { Write(key, "int", value); }

void Preferences::WriteFloat(std::string_view key, float value) { Write(key, "float", value); }

void Preferences::WriteText(std::string_view key, std::string_view value) { Write(key, "text", value); }

bool Preferences::Contains(std::string_view key) { return Store::Open().Values().Find(key) != nullptr; }

void Preferences::Remove(std::string_view key) {
  Store::Open().Change([&](Json& values) { values.Remove(key); });
}

void Preferences::Clear() {
  Store::Open().Change([](Json& values) { values = Json::Members{}; });
}

}  // namespace quorvel
