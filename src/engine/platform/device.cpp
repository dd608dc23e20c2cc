/*
 * Collects what the game is told about a Linux machine from uname, sysconf, /proc, /sys and the
 * environment. `DesktopFacts` fills one `DeviceFacts` with the help of the readers above it and is
 * the initializer of the global `Machine`; `Device::Facts` hands out a reference to that, so a
 * change made through it is seen by later readers. A system file that cannot be read yields an
 * empty text or 0, and the readers fall back from there. The clipboard lives in a second global.
 */
#include "engine/platform/device.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/md5.h"

namespace quorvel {
namespace {

/// The executable file that `name` runs, searched on PATH as a shell would unless it holds a slash; empty when there
/// is none. Searched before spawning, since a C library may report a program that cannot start only from the child:
/// under user-mode emulation, the spawn runs as a plain fork and answers success.
std::string FindProgram(const std::string& name) {
  // The file check matters because `access` with X_OK also succeeds for a folder that may be
  // searched.
  const auto runs = [](const std::string& file) { return files::IsFile(file) && access(file.c_str(), X_OK) == 0; };
  if (name.find('/') != std::string::npos) return runs(name) ? name : std::string();
  const char* const path = std::getenv("PATH");
  for (const std::string& folder : text::Split(path ? path : "/usr/bin:/bin", ':')) {
    const std::string file = fmt::format("{}/{}", folder.empty() ? "." : folder, name);
    if (!name.empty() && runs(file)) return file;
  }
  return {};
}

// A row's index is its enumerator's value: `LanguageOfCode` casts the index back, and `NameOf`
// looks up by it. The assertion below compares the count, not the order.
struct LanguageRow {
  std::string_view name;
  std::string_view code;
};

// In the order of `DeviceLanguage`.
// clang-format off
constexpr LanguageRow kLanguages[] = {
    {"Afrikaans", "af"}, {"Arabic", "ar"}, {"Basque", "eu"}, {"Belarusian", "be"}, {"Bulgarian", "bg"},
    {"Catalan", "ca"}, {"Chinese", "zh"}, {"Czech", "cs"}, {"Danish", "da"}, {"Dutch", "nl"}, {"English", "en"},
    {"Estonian", "et"}, {"Faroese", "fo"}, {"Finnish", "fi"}, {"French", "fr"}, {"German", "de"}, {"Greek", "el"},
    {"Hebrew", "he"}, {"Hungarian", "hu"}, {"Icelandic", "is"}, {"Indonesian", "id"}, {"Italian", "it"},
    {"Japanese", "ja"}, {"Korean", "ko"}, {"Latvian", "lv"}, {"Lithuanian", "lt"}, {"Norwegian", "nb"},
    {"Polish", "pl"}, {"Portuguese", "pt"}, {"Romanian", "ro"}, {"Russian", "ru"}, {"SerboCroatian", "hr"},
    {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"}, {"Swedish", "sv"}, {"Thai", "th"}, {"Turkish", "tr"},
    {"Ukrainian", "uk"}, {"Vietnamese", "vi"}, {"ChineseSimplified", "zh_CN"}, {"ChineseTraditional", "zh_TW"},
    {"Unknown", ""}};
// clang-format on
static_assert(std::size(kLanguages) == static_cast<size_t>(DeviceLanguage::Unknown) + 1);

constexpr std::pair<std::string_view, std::string_view> kLocaleAliases[] = {
    {"C", "en"},  {"POSIX", "en"}, {"nn", "nb"},       {"no", "nb"},
    {"sr", "hr"}, {"bs", "hr"},    {"zh_SG", "zh_CN"}, {"zh_HK", "zh_TW"}};

// An alias is replaced first, then looked up: "nn" becomes "nb", found in row 26, Norwegian. An
// empty code matches the last row and so answers `Unknown` rather than none.
std::optional<DeviceLanguage> LanguageOfCode(std::string_view code) {
  for (const auto& [alias, meaning] : kLocaleAliases) {
    if (alias == code) code = meaning;
  }
  const auto* row = std::ranges::find(kLanguages, code, &LanguageRow::code);
  if (row == std::end(kLanguages)) return std::nullopt;
  return static_cast<DeviceLanguage>(row - kLanguages);
}

/// The rest of the first line that starts with `label`, in one of the system's text files; empty when there is none.
std::string SystemValue(const std::string& path, std::string_view label = {}) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    // An empty label matches the first line, which suits files that hold one value. With a label,
    // "cpu MHz\t\t: 2400.000" leaves "2400.000".
    if (line.starts_with(label)) return std::string(text::Trim(std::string_view(line).substr(label.size()), " \t:\""));
  }
  return {};
}

// Answers 0 for a missing file, label or number, so callers treat 0 as not known.
double SystemNumber(const std::string& path, std::string_view label = {}) {
  return text::TryParse<double>(SystemValue(path, label)).value_or(0);
}

void ReadProcessor(DeviceFacts& facts, std::string_view machine) {
  facts.architecture = machine == "aarch64" ? ProcessorArchitecture::Arm64 : ProcessorArchitecture::X64;
  facts.processorType = SystemValue("/proc/cpuinfo", "model name");
  if (facts.processorType.empty()) facts.processorType = machine;
  // The library may answer 0 when it cannot tell the count.
  facts.processorCount = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const double kilohertz = SystemNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  // The cpufreq file counts in kilohertz: 3600000 gives 3600. Without it, the first processor's
  // current speed stands in.
  const double megahertz = kilohertz > 0 ? kilohertz / 1000 : SystemNumber("/proc/cpuinfo", "cpu MHz");
  facts.processorMegahertz = static_cast<int32_t>(megahertz);
}

void ReadBattery(DeviceFacts& facts) {
  const std::string battery = "/sys/class/power_supply/BAT0";
  // Leaving here keeps the defaults, a level of -1 and the state `Unknown`.
  if (!files::IsFolder(battery)) return;
  facts.batteryLevel = static_cast<float>(SystemNumber(battery + "/capacity") / 100);
  // The kernel writes "Not charging"; without its space it equals "NotCharging" when case is
  // ignored. A status outside the four below leaves `Unknown`.
  const std::string status = text::Replace(SystemValue(battery + "/status"), " ", "");
  using enum BatteryState;
  for (const BatteryState state : {Charging, Discharging, NotCharging, Full}) {
    if (text::EqualsIgnoreCase(status, NameOf(state))) facts.batteryState = state;
  }
}

// The first variable that is set and not empty decides, in POSIX order of precedence, even when
// its language turns out to be `Unknown`.
DeviceLanguage UserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* locale = std::getenv(variable); locale && locale[0]) return LanguageOfLocale(locale);
  }
  return DeviceLanguage::English;
}

DeviceFacts DesktopFacts() {
  utsname system{};
  uname(&system);
  DeviceFacts facts;
  facts.model = "Linux Desktop";
  facts.name = system.nodename;
  // The host name is part of the digest, so renaming the machine changes the identifier.
  facts.identifier = Md5::HexOf("quorvel:" + SystemValue("/etc/machine-id") + facts.name);
  facts.operatingSystem = fmt::format("{} {} {}", system.sysname, system.release, system.machine);
  // The product is taken before the shift: 4194304 pages of 4096 bytes give 16384 megabytes.
  facts.memoryMegabytes = static_cast<int32_t>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20);
  facts.language = UserLanguage();
  ReadProcessor(facts, system.machine);
  ReadBattery(facts);
  return facts;
}

struct Machine {
  DeviceFacts facts = DesktopFacts();
};

struct ClipboardState {
  std::string text;
  std::function<std::string()> read;
  std::function<void(const std::string&)> write;
};

}  // namespace

std::string_view NameOf(DeviceKind kind) {
  static constexpr std::string_view kNames[] = {"Unknown", "Handheld", "Console", "Desktop"};
  return At(kNames, static_cast<int>(kind));
}

// `ReadBattery` compares the kernel's status with these names, so changing one also changes what
// it recognises.
std::string_view NameOf(BatteryState state) {
  static constexpr std::string_view kNames[] = {"Unknown", "Charging", "Discharging", "NotCharging", "Full"};
  return At(kNames, static_cast<int>(state));
}

std::string_view NameOf(Reachability reachability) {
  static constexpr std::string_view kNames[] = {"None", "Carrier", "LocalNetwork"};
  return At(kNames, static_cast<int>(reachability));
}

std::string_view NameOf(DeviceLanguage language) { return At(kLanguages, static_cast<int>(language)).name; }

DeviceLanguage LanguageOfLocale(std::string_view locale) {
  // The region is tried first, since "zh_TW.UTF-8" has a row of its own. "pt_BR.UTF-8" has none,
  // so the next line cuts it to "pt".
  if (const auto regional = LanguageOfCode(locale.substr(0, locale.find_first_of(".@")))) return *regional;
  return LanguageOfCode(locale.substr(0, locale.find_first_of("_.@"))).value_or(DeviceLanguage::Unknown);
}

DeviceFacts& Device::Facts() { return Global<Machine>().facts; }

MemoryStatistics Device::Memory() {
  int64_t totalPages = 0;
  int64_t residentPages = 0;
  // The first two fields count pages, hence the multiplication below; if the file cannot be read,
  // both stay 0.
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  // Blocks mapped on their own (`hblkhd`) lie outside the arena. They are added to both sums, so
  // they cancel out in `UnusedReserved`.
  const struct mallinfo2 heap = mallinfo2();
  return {.resident = residentPages * sysconf(_SC_PAGESIZE),
          .allocated = static_cast<int64_t>(heap.uordblks + heap.hblkhd),
          .reserved = static_cast<int64_t>(heap.arena + heap.hblkhd)};
}

std::string Device::Clipboard() {
  const ClipboardState& clipboard = Global<ClipboardState>();
  return clipboard.read ? clipboard.read() : clipboard.text;
}

void Device::SetClipboard(std::string_view text) {
  ClipboardState& clipboard = Global<ClipboardState>();
  // The copy is kept even when a writer is connected, so `Clipboard` can still answer with it once
  // the reader is gone.
  clipboard.text = text;
  if (clipboard.write) clipboard.write(clipboard.text);
}

void Device::ConnectClipboard(std::function<std::string()> read, std::function<void(const std::string&)> write) {
  Global<ClipboardState>().read = std::move(read);
  Global<ClipboardState>().write = std::move(write);
}

bool Device::OpenWithDefaultProgram(const std::string& path, const std::string& opener) {
  // Local copies, because the argument array takes pointers to writable characters.
  std::string program = FindProgram(opener), argument = path;
  char* const arguments[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // `posix_spawn` returns its error instead of setting `errno`; ENOENT gives a program that was
  // not found the same path to the warning. Success means that the opener was started, not that it
  // could open the file.
  const int failure =
      program.empty() ? ENOENT : posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ);
  if (failure != 0) {
    Log::Warning("{} cannot open {}: {}", opener, path, std::strerror(failure));
    return false;
  }
  // Reaped on the side, so that the program may stay open as long as it likes.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace quorvel
