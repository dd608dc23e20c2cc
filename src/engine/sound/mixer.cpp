#include "engine/sound/mixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

/// Writes what ALSA would print on the terminal to the log, at debug level: without a sound card it prints a screenful
/// of its configuration's failures, which the one warning below sums up.
void LogAlsaComplaint(const char* file, int line, const char* function, int error, const char* format, ...) {
  std::array<char, 512> text{};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  Log::Debug("ALSA: {} ({}:{}, {}, error {})", text.data(), file ? file : "?", line, function ? function : "?", error);
}

/// The speakers are reached through ALSA on most desktops, which OpenAL loads itself; loaded here first, the library
/// is the same one, and stays loaded for the process.
void SendAlsaComplaintsToTheLog() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr) {
      set(&LogAlsaComplaint);
    }
    return true;
  }();
  (void)done;
}

/// The sound library prints its own errors on the terminal ("AL lib: (EE) …") unless told otherwise before its first
/// call, when it reads its settings. The one warning below says what a person needs; a developer who wants the
/// library's own reasons sets ALSOFT_LOGLEVEL (and ALSOFT_LOGFILE) themselves, which this leaves as they are.
void QuietTheSoundLibrary() {
  static const bool done = [] { return setenv("ALSOFT_LOGLEVEL", "0", 0) == 0; }();
  (void)done;
}

/// Opens the device that mixes into memory. The library sets up all its drivers on its first call, though this device
/// needs none, and that is not harmless: without a session's runtime folder, the sound server's client makes a folder
/// in the temporary one, and a link to it among the user's settings, each time it finds that link gone. So the library
/// is given only its driver that plays nothing for that first call, and the environment is put back after it.
ALCdevice* OpenInMemory() {
  constexpr const char* kDrivers = "ALSOFT_DRIVERS";
  const char* given = std::getenv(kDrivers);
  const std::optional<std::string> kept = given ? std::optional<std::string>(given) : std::nullopt;
  setenv(kDrivers, "null", 1);
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  kept ? setenv(kDrivers, kept->c_str(), 1) : unsetenv(kDrivers);
  return device;
}

}  // namespace

Mixer::~Mixer() {
  if (!_context) return;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(_context);
  alcCloseDevice(_device);
}

void Mixer::UseSpeakers(bool use) { Global<Mixer>()._wantsSpeakers = use; }

MixLevels Mixer::TakeLevels() {
  Mixer& mixer = Global<Mixer>();
  const auto frames = static_cast<double>(std::max<size_t>(std::exchange(mixer._measuredFrames, 0), 1));
  const auto level = [&](double& energy) { return static_cast<float>(std::sqrt(std::exchange(energy, 0) / frames)); };
  return {level(mixer._leftEnergy), level(mixer._rightEnergy)};
}

bool Mixer::Open() {
  if (!std::exchange(_triedToOpen, true) && !(_wantsSpeakers && OpenDevice(false))) {
    if (_wantsSpeakers) {
      Log::Warning(
          "No sound device could be opened (there is no sound card, or the default one is taken or missing): the game "
          "runs silent, mixing its sounds in memory. `aplay -l` lists the sound cards; ALSOFT_LOGLEVEL=3 shows the "
          "sound library's own reasons.");
    }
    _mixesInMemory = OpenDevice(true);
  }
  return _context != nullptr;
}

bool Mixer::OpenDevice(bool inMemory) {
  constexpr ALCint kMemoryFormat[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kSampleRate, 0};
  QuietTheSoundLibrary();
  if (!inMemory) SendAlsaComplaintsToTheLog();
  _device = inMemory ? OpenInMemory() : alcOpenDevice(nullptr);
  if (!_device) return false;
  _context = alcCreateContext(_device, inMemory ? kMemoryFormat : nullptr);
  if (!_context) {
    alcCloseDevice(std::exchange(_device, nullptr));
    return false;
  }
  alcMakeContextCurrent(_context);
  // Voices work out their own fall-off, and give the device only a direction.
  alDistanceModel(AL_NONE);
  return true;
}

void Mixer::Mix(float seconds) {
  if (!_mixesInMemory) return;
  const int frames = RoundToInt(Clamp(seconds, 0, 10) * kSampleRate);
  _samples.resize(frames * 2);
  alcRenderSamplesSOFT(_device, _samples.data(), frames);
  for (const float *sample = _samples.data(), *end = sample + _samples.size(); sample < end; sample += 2) {
    _leftEnergy += sample[0] * sample[0];
    _rightEnergy += sample[1] * sample[1];
  }
  _measuredFrames += frames;
}

void DescribeMixer(reflect::Registry& types) {
  types.Struct<MixLevels>("MixLevels").Field("left", &MixLevels::left).Field("right", &MixLevels::right);
  types.StaticClass("Mixer").StaticMethod("TakeLevels", &Mixer::TakeLevels);
}

}  // namespace quorvel
