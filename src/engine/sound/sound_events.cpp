/*
 * Plays sounds by event name: banks say what a name does, packages and base folders supply the
 * files, and a Poster per object holds its parameters, switches and playing voices. A post goes
 * through PerformNamed to the first loaded bank with that name, whose actions are performed in
 * order; each checks its conditions, sets states, stops sounds, then picks a file and starts a
 * voice. All of this shares one global SoundState. Update must run each frame, as it removes
 * finished sounds and passes changed parameters and positions to playing voices.
 */
#include "engine/sound/sound_events.h"

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/platform/locations.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_bank.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_package.h"

namespace quorvel {
namespace {

using ActionLists = StringMap<std::vector<SoundAction>>;

// Counted references keep it alive for the sounds it started, apart from `loads`, which counts
// LoadBank calls awaiting their UnloadBank.
struct LoadedBank : Object {
  SoundBank bank;
  int loads = 1;
  /// Decoded when first played; none for a file that could not be.
  StringMap<Ref<SoundClip>> clips;
};

struct PlayingSound {
  std::string event;
  Ref<LoadedBank> bank;
  // Points into the lists of `bank`, so the two belong together and a loaded bank's lists must not
  // change.
  const SoundAction* action;
  std::unique_ptr<Voice> voice;
};

/// What is kept for each object that was ever named in a call.
struct Poster {
  Handle<SceneObject> object;
  StringMap<float> parameters;
  StringMap<std::string> switches;
  std::vector<PlayingSound> sounds;
};

struct LoadedPackage {
  uint32_t id;
  std::string name;
  SoundPackage package;
};

struct SoundState {
  std::vector<std::string> basePaths;
  std::string language;
  std::vector<LoadedPackage> packages;
  StringMap<Ref<LoadedBank>> banks;
  OrderedMap<int32_t, Poster> posters;
  StringMap<float> parameters;
  StringMap<std::string> states;
  // Shared by packages and posts and raised before use, so the first id is 1 and 0 can mean
  // failure.
  uint32_t lastId = 0;
  bool logs = false;
  /// The names posted that no loaded bank had, each warned of once.
  StringSet unknown;
};

SoundState& State() { return Global<SoundState>(); }

Poster& PosterOf(const Handle<SceneObject>& object) {
  Poster& poster = State().posters[object ? object->InstanceId() : 0];
  poster.object = object ? object : nullptr;
  return poster;
}

std::optional<Bytes> FindExactFile(const std::string& name) {
  const SoundState& state = State();
  // Newest first, so a package loaded later overrides files of the same name in earlier ones, and
  // any package overrides the folders.
  for (auto loaded = state.packages.rbegin(); loaded != state.packages.rend(); ++loaded) {
    if (const Bytes* file = loaded->package.files.Find(name)) return *file;
  }
  for (auto folder = state.basePaths.rbegin(); folder != state.basePaths.rend(); ++folder) {
    const std::optional<std::string> path = files::TrySafeJoin(*folder, name);
    if (std::optional<Bytes> file = path ? ReadLocation(*path) : std::nullopt) return file;
  }
  return std::nullopt;
}

// With the language "german", "hit.wav" is sought as "german/hit.wav" in every package and folder
// before plain "hit.wav" is tried.
std::optional<Bytes> FindFile(std::string_view name) {
  if (!State().language.empty()) {
    if (std::optional<Bytes> file = FindExactFile(fmt::format("{}/{}", State().language, name))) return file;
  }
  return FindExactFile(std::string(name));
}

// Turns a Failure thrown by `take` into InvalidFile, so `take` should change shared state only
// after its parsing has succeeded. The bytes live only until it returns.
template <class Take>
SoundResult LoadFile(std::string_view name, const Take& take) {
  const std::optional<Bytes> file = FindFile(name);
  if (!file) return SoundResult::FileNotFound;
  try {
    take(*file);
    return SoundResult::Success;
  } catch (const Failure& failure) {
    Log::Error("The sound file '{}' is damaged: {}", name, failure.what());
    return SoundResult::InvalidFile;
  }
}

std::string BankFileName(std::string_view name) {
  return fmt::format("{}{}", name, name.ends_with(".bnk") ? "" : ".bnk");
}

Ref<SoundClip> ClipOf(LoadedBank& bank, std::string_view name) {
  if (const Ref<SoundClip>* known = bank.clips.Find(name)) return *known;
  // The entry is made before decoding and stays null after a failure, so a missing or damaged file
  // is tried and reported once, not at each post, until SetLanguage clears the clips.
  Ref<SoundClip>& clip = bank.clips[name];
  if (LoadFile(name, [&](ByteView file) { clip = SoundClip::Decode(file); }) == SoundResult::FileNotFound) {
    Log::Error("The sound file '{}' is in no loaded package", name);
  }
  return clip;
}

/// The object's own value, else the global one, else a bank's default.
template <class Value>
const Value* Lookup(std::string_view name, const StringMap<Value>& own, const StringMap<Value>& global,
                    StringMap<Value> SoundBank::*defaults) {
  if (const Value* value = own.Find(name)) return value;
  if (const Value* value = global.Find(name)) return value;
  for (const auto& [bankName, loaded] : State().banks) {
    if (const Value* value = (loaded->bank.*defaults).Find(name)) return value;
  }
  return nullptr;
}

float ParameterOf(const Poster& poster, std::string_view name) {
  const float* value = Lookup(name, poster.parameters, State().parameters, &SoundBank::parameters);
  return value ? *value : 1.0f;
}

std::string_view SwitchOf(const Poster& poster, std::string_view group) {
  const std::string* value = Lookup(group, poster.switches, State().states, &SoundBank::switches);
  return value ? *value : std::string_view();
}

// An action volume of 0.8 with one parameter at 0.5 and another unset gives 0.8 * 0.5 * 1 = 0.4.
// Without a range or a live object the spatial fields keep their defaults.
VoiceSettings SettingsOf(const Poster& poster, const SoundAction& action) {
  VoiceSettings settings{.volume = action.volume, .loops = action.loops};
  for (const std::string& name : action.volumeBy) settings.volume *= ParameterOf(poster, name);
  for (const std::string& name : action.pitchBy) settings.pitch *= ParameterOf(poster, name);
  if (action.range > 0 && poster.object) {
    const Handle<SoundEmitter> emitter = poster.object->GetComponent<SoundEmitter>();
    settings.spatialBlend = 1;
    settings.position = emitter ? emitter->HeardPosition() : poster.object->GetTransform()->Position();
    settings.minDistance = 0;
    settings.maxDistance = action.range;
  }
  return settings;
}

void Perform(const SoundAction& action, std::string_view event, const Ref<LoadedBank>& bank, Poster& poster) {
  for (const auto& [group, value] : action.when) {
    if (SwitchOf(poster, group) != value) return;
  }
  // States set here are seen by the `when` of the event's later actions, unless the object has a
  // switch of the same name, which Lookup prefers.
  for (const auto& [group, value] : action.setStates) SoundEvents::SetState(group, value);
  // Stopping comes before playing, so an event that names itself restarts its sound instead of
  // removing the one it just started.
  if (!action.stop.empty()) {
    std::erase_if(poster.sounds,
                  [&](const PlayingSound& sound) { return action.stop == "*" || action.stop == sound.event; });
  }
  if (action.play.empty()) return;
  const int pick = RandomSource::Shared().Range(0, static_cast<int>(action.play.size()));
  if (const Ref<SoundClip> clip = ClipOf(*bank, action.play[pick])) {
    poster.sounds.push_back(
        {std::string(event), bank, &action, std::make_unique<Voice>(*clip, SettingsOf(poster, action))});
  }
}

bool PerformNamed(ActionLists SoundBank::*lists, std::string_view kind, std::string_view name,
                  const Handle<SceneObject>& object) {
  // The first bank that has the name settles it; later banks with the same name are not asked. An
  // empty action list counts as found.
  for (const auto& [bankName, loaded] : State().banks) {
    const std::vector<SoundAction>* actions = (loaded->bank.*lists).Find(name);
    if (!actions) continue;
    if (State().logs) Log::Info("Sound: '{}' on '{}'", name, object ? object->Name() : "");
    for (const SoundAction& action : *actions) Perform(action, name, loaded, PosterOf(object));
    return true;
  }
  // A misspelt name would play nothing and say nothing; it is named once, or every time while posts are logged.
  if (State().logs || State().unknown.Add(fmt::format("{} {}", kind, name))) {
    Log::Warning("Sound: no loaded bank has '{}', so the {} plays nothing", name, kind);
  }
  return false;
}

}  // namespace

std::string_view NameOf(SoundResult result) {
  constexpr std::array kNames{"Success", "Failed", "FileNotFound", "InvalidFile", "NotLoaded"};
  return At(kNames, static_cast<int>(result) - 1);
}

SoundResult SoundEvents::SetBasePath(std::string_view folder) {
  State().basePaths.clear();
  return AddBasePath(folder);
}

SoundResult SoundEvents::AddBasePath(std::string_view folder) {
  if (folder.empty()) return SoundResult::Failed;
  State().basePaths.emplace_back(folder);
  return SoundResult::Success;
}

void SoundEvents::SetLanguage(std::string_view language) {
  State().language = language;
  // The cached clips may come from the old language's folder; cleared, they are decoded anew on
  // the next play, and files that failed before get another try.
  for (const auto& [name, loaded] : State().banks) loaded->clips.Clear();
}

SoundResult SoundEvents::LoadPackage(std::string_view name, uint32_t& id) {
  id = 0;
  // Loading a package again replaces it.
  return LoadFile(name, [&](ByteView file) {
    // Reading comes before the old package is erased, so a damaged file leaves it in place and
    // `id` at 0. The replacement goes to the back, where FindExactFile looks first.
    SoundPackage package = SoundPackage::Read(file);
    std::erase_if(State().packages, [&](const LoadedPackage& loaded) { return loaded.name == name; });
    id = ++State().lastId;
    State().packages.push_back({id, std::string(name), std::move(package)});
  });
}

SoundResult SoundEvents::UnloadPackage(uint32_t id) {
  const auto count = std::erase_if(State().packages, [&](const LoadedPackage& loaded) { return loaded.id == id; });
  return count > 0 ? SoundResult::Success : SoundResult::NotLoaded;
}

SoundResult SoundEvents::UnloadAllPackages() {
  State().packages.clear();
  return SoundResult::Success;
}

SoundResult SoundEvents::LoadBank(std::string_view name) {
  // With the ending added, "music" and "music.bnk" count as one bank.
  const std::string fileName = BankFileName(name);
  if (const Ref<LoadedBank>* loaded = State().banks.Find(fileName)) {
    ++(*loaded)->loads;
    return SoundResult::Success;
  }
  return LoadFile(fileName, [&](ByteView file) {
    const Ref<LoadedBank> loaded = MakeRef<LoadedBank>();
    loaded->bank = SoundBank::Parse(AsText(file));
    State().banks.Add(fileName, loaded);
  });
}

SoundResult SoundEvents::UnloadBank(std::string_view name) {
  const Ref<LoadedBank> loaded = State().banks.GetOr(BankFileName(name));
  if (!loaded) return SoundResult::NotLoaded;
  // After two loads the first unload only lowers the count to 1; the second stops the bank's
  // sounds and removes it.
  if (--loaded->loads > 0) return SoundResult::Success;
  for (auto& [id, poster] : State().posters) {
    std::erase_if(poster.sounds, [&](const PlayingSound& sound) { return sound.bank == loaded; });
  }
  State().banks.Remove(BankFileName(name));
  return SoundResult::Success;
}

// Drops the banks whatever their load counts; parameters, switches and states stay.
SoundResult SoundEvents::ClearBanks() {
  StopEverything();
  State().banks.Clear();
  return SoundResult::Success;
}

SoundResult SoundEvents::LoadInitBank() {
  uint32_t id = 0;
  // Loaded first, since the bank may lie in it. The package's own result is ignored: the bank can
  // also come from a base folder.
  LoadPackage(kInitPackage, id);
  return LoadBank(kInitBank);
}

uint32_t SoundEvents::Post(std::string_view event, const Handle<SceneObject>& object) {
  // The id tells only that a bank has the event: it is given even when no action's conditions held
  // and nothing played.
  return PerformNamed(&SoundBank::events, "event", event, object) ? ++State().lastId : 0;
}

void SoundEvents::PostTrigger(std::string_view trigger, const Handle<SceneObject>& object) {
  PerformNamed(&SoundBank::triggers, "trigger", trigger, object);
}

void SoundEvents::StopAll(const Handle<SceneObject>& object) { PosterOf(object).sounds.clear(); }

void SoundEvents::StopEverything() {
  for (auto& [id, poster] : State().posters) poster.sounds.clear();
}

int SoundEvents::PlayingCount(const Handle<SceneObject>& object) {
  // Includes sounds that ended since the last Update.
  return static_cast<int>(PosterOf(object).sounds.size());
}

void SoundEvents::SetParameter(std::string_view name, float value, const Handle<SceneObject>& object) {
  // Without an object this sets the value for sounds posted without one, not for all objects;
  // SetGlobalParameter does that.
  PosterOf(object).parameters.Set(name, value);
}

void SoundEvents::ResetParameter(std::string_view name, const Handle<SceneObject>& object) {
  PosterOf(object).parameters.Remove(name);
}

void SoundEvents::SetGlobalParameter(std::string_view name, float value) { State().parameters.Set(name, value); }

float SoundEvents::Parameter(std::string_view name, const Handle<SceneObject>& object) {
  return ParameterOf(PosterOf(object), name);
}

void SoundEvents::SetSwitch(std::string_view group, std::string_view value, const Handle<SceneObject>& object) {
  PosterOf(object).switches.Set(group, std::string(value));
}

void SoundEvents::SetState(std::string_view group, std::string_view value) {
  State().states.Set(group, std::string(value));
}

std::string SoundEvents::Switch(std::string_view group, const Handle<SceneObject>& object) {
  return std::string(SwitchOf(PosterOf(object), group));
}

void SoundEvents::SetLogging(bool logs) { State().logs = logs; }

void SoundEvents::Update() {
  // The entry 0 never has an object and must survive. Removing a poster destroys its voices, so
  // sounds end with their object.
  State().posters.RemoveIf([](int32_t id, const Poster& poster) { return id != 0 && !poster.object; });
  for (auto& [id, poster] : State().posters) {
    std::erase_if(poster.sounds, [](const PlayingSound& sound) { return sound.voice->IsOver(); });
    for (const PlayingSound& sound : poster.sounds) sound.voice->Apply(SettingsOf(poster, *sound.action));
  }
}

}  // namespace quorvel
