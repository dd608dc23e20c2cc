#include "engine/platform/preferences.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/json.h"
#include "engine/platform/folders.h"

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
    if (_values == before || _home.empty()) return;
    Guarded([&] { files::WriteText(Path(), _values.Dump(Json::Layout::Indented)); });
  }

 private:
  std::string Path() const { return files::Join(_home, "preferences.json"); }

  void Load() {
    _home = Folders::PersistentData();
    _values = Json::Members{};
    // A folder in the file's place would keep every change from being stored.
    if (files::IsFolder(Path())) {
      Log::Warning("The preferences in {} are damaged and start afresh", Path());
      files::RemoveFolder(Path());
    }
    const std::optional<Bytes> bytes = files::TryRead(Path());
    if (!bytes) return;
    if (std::optional<Json> stored = Json::TryParse(AsText(*bytes)); stored && stored->IsObject()) {
      _values = std::move(*stored);
    } else {
      Log::Warning("The preferences in {} are damaged and start afresh", Path());
    }
  }

  std::string _home;
  Json _values = Json::Members{};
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
