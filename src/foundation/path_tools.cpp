/*
 * Works out where the game's files live on the running platform, tidies path text, and describes
 * both to scripts. A folder getter hands a function to `Kept`, which runs it at the first use and
 * stores the answer in the one shared `Layout`; deeper folders are built on `RootDataPath` or
 * `BuildinRoot`. The expansion-file paths sit in the same `Layout` but are read and changed
 * without its lock. The path rules share no state. The script wrappers at the end add ownership
 * checks and copy script arrays in and out.
 */
#include "foundation/path_tools.h"

#include <algorithm>
#include <mutex>

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_reference.h"
#include "foundation/cdn.h"
#include "foundation/console.h"
#include "foundation/editing/editor_paths.h"
#include "foundation/register.h"

namespace quorvel {
namespace {

// An empty text or an empty optional here means "not worked out yet", so no separate flags are
// needed.
struct Layout {
  // Recursive, since one folder is worked out from another.
  std::recursive_mutex mutex;
  std::string platform, root, buildinRoot, buildinGameData, buildinProductData;
  std::string gameData, productData, downloadTemp, launchingAudio, package;
  std::optional<std::string> mainObb, patchObb;
  ExpansionFileService expansionFiles;
  Ref<CDN> cdn = MakeRef<CDN>();
};

bool IsOn(PlatformKind platform) { return Folders::Platform() == platform; }
bool IsOnEditor() { return IsOn(PlatformKind::MacEditor) || IsOn(PlatformKind::WindowsEditor); }
bool IsOnDesktopPlayer() { return IsOn(PlatformKind::MacPlayer) || IsOn(PlatformKind::WindowsPlayer); }
bool IsOnPhone() { return IsOn(PlatformKind::Ios) || IsOn(PlatformKind::Android); }

// Gives the stored folder, running `find` first if the field is still empty. The lock is held
// while `find` runs, so two threads cannot work out the same folder at once; `GameDataPath` asks
// for `RootDataPath` inside its own `find`, which locks again on the same thread. When `find`
// throws, the field stays empty and the next call tries again. The result is a copy, so no caller
// reads the field outside the lock.
template <class Find>
std::string Kept(std::string Layout::*folder, Find find) {
  Layout& layout = Global<Layout>();
  const std::lock_guard lock(layout.mutex);
  // Filled before any folder, so an unsupported platform throws here whichever folder was asked
  // for. For `Platform` itself this line does the work and the next one finds the field filled.
  if (layout.platform.empty()) layout.platform = PathTools::GetCurrentPlatformString();
  if ((layout.*folder).empty()) layout.*folder = find();
  return layout.*folder;
}

// Trims inside the kept function, so the tidied form is what gets stored and the work is done
// once.
template <class Find>
std::string KeptTrimmed(std::string Layout::*folder, Find find) {
  return Kept(folder, [&] { return PathTools::TrimNormalizePath(find()); });
}

/// An editor keeps the data of each platform apart.
std::string DataFolder(std::string Layout::*folder, std::string_view name) {
  // With a root of "/w/res/resource", the game data is "/w/res/resource/osx/gamedata" in the Mac
  // editor. On a player the middle part is empty and drops out, leaving the root and "gamedata".
  return KeptTrimmed(folder, [&] {
    return PathTools::Combine(PathTools::RootDataPath(), IsOnEditor() ? PathTools::Platform() : "", name);
  });
}

// Asks the service only while nothing is kept. An answer of none is not remembered, so each later
// read asks again until a path comes back; after that the service is left alone until
// `ClearObbRootPath`.
std::optional<std::string> ExpansionFile(std::optional<std::string>& kept,
                                         const Callback<std::optional<std::string>()>& ask) {
  if (!kept && ask && IsOn(PlatformKind::Android)) kept = ask();
  return kept;
}

// The catch is needed besides the check, since a file can vanish between `IsFile` and the query.
// Only `IoFailure` becomes 0; any other failure passes through.
template <class Query>
int64_t OrZero(std::string_view filename, Query query) {
  try {
    return files::IsFile(filename) ? query(filename) : 0;
  } catch (const IoFailure&) {
    return 0;
  }
}

}  // namespace

std::string PathTools::Platform() { return Kept(&Layout::platform, GetCurrentPlatformString); }

// Reads the platform afresh at each call, while `Platform` returns the stored text. `Kept` relies
// on it, so a platform without a case here gets no stored folder either.
std::string PathTools::GetCurrentPlatformString() {
  switch (Folders::Platform()) {
    case PlatformKind::MacEditor:
      return "osx";
    case PlatformKind::WindowsPlayer:
    case PlatformKind::WindowsEditor:
      return "win";
    case PlatformKind::Ios:
      return "ios";
    case PlatformKind::Android:
      return "aos";
    default:
      Fail("Unsupported platform found: {}", NameOf(Folders::Platform()));
  }
}

// Hands out the field itself, so assigning to the result replaces the record for every later
// caller. No lock is taken.
Ref<CDN>& PathTools::cdn() { return Global<Layout>().cdn; }

std::string PathTools::RootDataPath() {
  return KeptTrimmed(&Layout::root, []() -> std::string {
    if (IsOnEditor()) return RootResPath() + "/resource";
    if (IsOnDesktopPlayer()) return Folders::ApplicationData();
    if (IsOnPhone()) return Folders::PersistentData();
    Fail("Invalid platform type");
  });
}

std::string PathTools::GameDataPath() { return DataFolder(&Layout::gameData, GameDataDir); }

std::string PathTools::ProductDataPath() { return DataFolder(&Layout::productData, ProductDataDir); }

std::string PathTools::DownloadTempPath() { return DataFolder(&Layout::downloadTemp, DownloadTempDir); }

std::string PathTools::AudioBasePathWhenLaunching() {
  return DataFolder(&Layout::launchingAudio, AudioBaseDirWhenLaunching);
}

// The `true` selects the two-part overload. Its flag must be exactly a `bool`: with a plain `bool`
// parameter, a text literal as third part would convert to it rather than to a `string_view`.
std::string PathTools::BuildConfigRoot() { return Combine(RootDataPath(), "_build/config", true); }

std::string PathTools::BuildStubRoot() { return Combine(RootDataPath(), "_build/stub", true); }

std::string PathTools::GFXActionCfgPath() {
  const ProcessorArchitecture processor = Device::Facts().architecture;
  const bool is64Bit = processor == ProcessorArchitecture::X64 || processor == ProcessorArchitecture::Arm64;
  return files::Join(GameDataPath(), is64Bit ? "data64" : "data");
}

// In an editor this is the writable root plus the platform, so `BuildinGameDataPath` and
// `GameDataPath` name the same folder there. On Android it lies inside the persistent data, beside
// the downloaded folders.
std::string PathTools::BuildinRoot() {
  return KeptTrimmed(&Layout::buildinRoot, []() -> std::string {
    if (IsOnEditor()) return Combine(RootDataPath(), Platform(), true);
    if (IsOnDesktopPlayer()) return Folders::StreamingAssets();
    if (IsOn(PlatformKind::Ios)) return Folders::ApplicationData();
    if (IsOn(PlatformKind::Android)) return Combine(Folders::PersistentData(), "buildin", true);
    Fail("unknow or no supported platform type:{}", NameOf(Folders::Platform()));
  });
}

std::string PathTools::BuildinGameDataPath() {
  return KeptTrimmed(&Layout::buildinGameData, [] { return Combine(BuildinRoot(), GameDataDir, true); });
}

std::string PathTools::BuildinProductDataPath() {
  return KeptTrimmed(&Layout::buildinProductData, [] { return Combine(BuildinRoot(), ProductDataDir, true); });
}

std::string PathTools::ApkPath() {
  if (IsOnEditor()) return Combine(RootDataPath(), Platform(), "simulator/aos/quorvel.apk");
  return Kept(&Layout::package, [] {
    if (!IsOn(PlatformKind::Android)) {
      return fmt::format("Apk path error! Shouldn't get apk path in this platform:{}", NameOf(Folders::Platform()));
    }
    constexpr std::string_view kScheme = "jar:file://", kInnerFolder = "!/assets";
    const std::string url = Folders::StreamingAssets();
    return url.substr(kScheme.size(), url.size() - kScheme.size() - kInnerFolder.size());
  });
}

std::optional<std::string> PathTools::mainObbPath() {
  return ExpansionFile(Global<Layout>().mainObb, Global<Layout>().expansionFiles.mainPath);
}

std::optional<std::string> PathTools::subObbPath() {
  return ExpansionFile(Global<Layout>().patchObb, Global<Layout>().expansionFiles.patchPath);
}

// Needs both names before it touches either path, so the two files always move together. The
// results count as kept, so the getters return them without asking the service.
void PathTools::ChangeObbRootPath(std::string_view root) {
  Layout& layout = Global<Layout>();
  if (root.empty() || !layout.expansionFiles.mainName || !layout.expansionFiles.patchName) return;
  layout.mainObb = fmt::format("{}/{}", root, layout.expansionFiles.mainName());
  layout.patchObb = fmt::format("{}/{}", root, layout.expansionFiles.patchName());
}

void PathTools::ClearObbRootPath() { Global<Layout>().mainObb = Global<Layout>().patchObb = std::nullopt; }

// Paths already kept outlive a change of service; `ClearObbRootPath` is what makes the new one be
// asked.
void PathTools::SetExpansionFileService(ExpansionFileService service) {
  Global<Layout>().expansionFiles = std::move(service);
}

std::string PathTools::RootResPath() { return EditorPathManager::pathNameList().res; }

std::string PathTools::RootPrgPath() { return EditorPathManager::pathNameList().prg; }

std::string PathTools::RootArtPath() { return EditorPathManager::pathNameList().art; }

// Joins from left to right and normalises once at the end. Since an absolute part replaces what
// stands before it, "a", "/b", "c" gives "/b/c".
std::string PathTools::Combine(std::string_view p1, std::string_view p2, std::string_view p3, std::string_view p4,
                               std::string_view p5) {
  std::string joined(p1);
  for (const std::string_view part : {p2, p3, p4, p5}) joined = files::Join(joined, part);
  return NormalizePath(joined);
}

// Pairs go first because `normpath` alone would turn one into "//". Doubled forward slashes and
// dot steps stay as they are; `TrimNormalizePath` deals with those.
std::string PathTools::NormalizePath(std::string_view path) {
  return os::path::normpath(text::Replace(path, "\\\\", "/"));
}

// Rebuilds the path step by step, with `kept` as a stack: "a\b/../c" keeps "a" and "b", drops "b"
// at the "..", then adds "c", giving "a/c". Nothing is looked up on disk, so links are not
// followed. A lone "." gives an empty text.
std::string PathTools::TrimNormalizePath(std::string_view path) {
  if (path == ".") return "";
  const std::string slashed = os::path::normpath(path);
  const bool isAbsolute = slashed.starts_with('/');
  const std::vector<std::string> steps = text::Split(slashed, '/', text::Empties::Drop);

  std::vector<std::string> kept;
  bool cancelled = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    // A "." goes only from between two slashes.
    if (steps[i] == "." && (i > 0 || isAbsolute) && (i + 1 < steps.size() || slashed.ends_with('/'))) continue;
    // A ".." cancels the step before it, but not another "..", and it takes the place of a leading ".": cancelling
    // those would name another folder, as "../../a" read as "a" would.
    const bool climbs = steps[i] == ".." && !kept.empty() && kept.back() != "..";
    // True when this ".." used up a real step and so must not be kept itself. For "./../a" the
    // popped step is ".", so the flag stays false and the ".." is pushed in its place, giving
    // "../a".
    cancelled = climbs && kept.back() != ".";
    if (climbs) kept.pop_back();
    // Above the root there is only the root.
    if (steps[i] == ".." && isAbsolute && kept.empty()) cancelled = true;
    if (!cancelled) kept.push_back(steps[i]);
  }
  if (kept.empty()) return isAbsolute && !cancelled ? "/" : "";
  // The flag still tells how the last step handled by the loop ended. A closing slash survives
  // after a kept step, as in "a/b/", but not after a cancelled one: "a/b/../" gives "a".
  return (isAbsolute ? "/" : "") + text::Join(kept, "/") + (slashed.ends_with('/') && !cancelled ? "/" : "");
}

// Only "/" counts as a separator here, so a path written with backslashes comes back whole. "/a"
// gives an empty text, and "a/b/" gives "a/b".
std::string PathTools::GetFilePathWithoutFileName(std::string_view fullName) {
  return std::string(fullName.substr(0, fullName.rfind('/')));
}

std::string PathTools::GetFileName(std::string_view fullName) { return files::Name(fullName); }

// The backslash is tried only when the text has no "/" at all, so "a/b\c" gives "b\c". With
// neither, `rfind` gives `npos`, and adding 1 wraps it to 0, which keeps the whole text. A closing
// slash gives an empty text.
std::string PathTools::GetLastFolderName(std::string_view fullName) {
  return std::string(fullName.substr(fullName.rfind(text::Contains(fullName, "/") ? '/' : '\\') + 1));
}

void PathTools::MakeSureDirs(std::string_view name) {
  if (!name.empty()) files::CreateFolder(name);
}

std::optional<std::vector<std::string>> PathTools::GetFiles(std::string_view path, std::string_view searchPattern,
                                                            files::Depth searchOption) {
  // Checked outside the `try`, so a folder that is simply missing logs nothing.
  if (!files::IsFolder(path)) return std::nullopt;
  try {
    // Scripts write "*.*" for every file, those without an extension too.
    return files::ListFiles(path, searchOption, searchPattern == "*.*" ? "*" : searchPattern);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("PathTools::GetFiles( {0}, {1}, {2} ) hit Exception {3}", path, searchPattern,
                              searchOption == files::Depth::All ? "All" : "Top", failure.what());
    return std::nullopt;
  }
}

void PathTools::CharArrayCopy(std::span<const char16_t> src, int srcOffset, std::span<char16_t> dst, int dstOffset,
                              int count) {
  // The 64-bit counter keeps offset plus index from overflowing an `int`. A count of zero or less
  // copies nothing.
  for (int64_t i = 0; i < count; ++i) At(dst, dstOffset + i) = At(src, srcOffset + i);
}

void PathTools::CharArrayCopy_S(std::span<const char16_t> src, int srcOffset, std::span<char16_t> dst, int dstOffset,
                                int count) {
  // With 5 source units from 3, 4 target units from 1 and a count of 10, this is min(10, 2, 3) =
  // 2. An offset past the end makes it negative, and then nothing is copied.
  const int64_t fits = std::min<int64_t>({count, std::ssize(src) - srcOffset, std::ssize(dst) - dstOffset});
  CharArrayCopy(src, srcOffset, dst, dstOffset, static_cast<int>(fits));
}

std::string os::path::join(std::string_view path1, std::string_view path2) { return files::Join(path1, path2); }

std::string os::path::join(std::string_view path1, std::string_view path2, std::string_view path3) {
  return join(path1, join(path2, path3));
}

int64_t os::path::getsize(std::string_view filename) { return OrZero(filename, files::Size); }

int64_t os::path::getctime(std::string_view filename) { return OrZero(filename, files::CreatedTime); }

int64_t os::path::getmtime(std::string_view filename) { return OrZero(filename, files::ModifiedTime); }

// Only swaps the separators; "a/../b" stays as it is.
std::string os::path::normpath(std::string_view text) { return text::Replace(text, "\\", "/"); }

namespace {

/// Fills a script's array in place, its offsets counting from 0; what was copied before a failure stays copied, as
/// with a copy one by one.
template <class Copy>
void FillInPlace(const ScriptTable& dst, const Copy& copy) {
  // Works on a copy and compares it with the old units, so only changed elements are written to
  // the script's table. `copy` must leave the size alone, since both vectors are walked with one
  // index. Script arrays count from 1, hence the + 1.
  const std::vector<char16_t> before = dst.As<std::vector<char16_t>>();
  std::vector<char16_t> after = before;
  const auto writeBack = [&] {
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) dst.Set(static_cast<int64_t>(i) + 1, after[i]);
    }
  };
  try {
    copy(after);
  } catch (...) {
    // Hands over the units copied before the failure, then lets the script see the failure itself.
    writeBack();
    throw;
  }
  writeBack();
}

}  // namespace

// Publishes `PathTools` and `CDN` under their script names. Entries that need a check or a
// conversion go through a lambda, so C++ callers of the same methods do not get the ownership
// checks.
void DescribePathTools(reflect::Registry& types) {
  // Made here, on the main thread, since a worker may be the first to ask for a folder.
  Global<Layout>();

  using Text = std::string_view;
  using Units = std::vector<char16_t>;
  types.Enum<files::Depth::Top, files::Depth::All>("SearchDepth");
  types.Class<PathTools>("Framework.PathTools")
      .Constant("GameDataDir", PathTools::GameDataDir)
      .Constant("ProductDataDir", PathTools::ProductDataDir)
      .Constant("DownloadTempDir", PathTools::DownloadTempDir)
      .Constant("BuildinDir", PathTools::BuildinDir)
      .StaticProperty("Platform", &PathTools::Platform)
      // A constant of the folder layout, as its other constants are: scripts move the root with `cdn:SetUrl`.
      .StaticProperty("cdn", [] { return PathTools::cdn(); })
      .StaticProperty("RootDataPath", &PathTools::RootDataPath)
      .StaticProperty("GameDataPath", &PathTools::GameDataPath)
      .StaticProperty("ProductDataPath", &PathTools::ProductDataPath)
      .StaticProperty("DownloadTempPath", &PathTools::DownloadTempPath)
      .StaticProperty("AudioBasePathWhenLaunching", &PathTools::AudioBasePathWhenLaunching)
      .StaticProperty("BuildConfigRoot", &PathTools::BuildConfigRoot)
      .StaticProperty("BuildStubRoot", &PathTools::BuildStubRoot)
      .StaticProperty("GFXActionCfgPath", &PathTools::GFXActionCfgPath)
      .StaticProperty("BuildinRoot", &PathTools::BuildinRoot)
      .StaticProperty("BuildinGameDataPath", &PathTools::BuildinGameDataPath)
      .StaticProperty("BuildinProductDataPath", &PathTools::BuildinProductDataPath)
      .StaticProperty("ApkPath", &PathTools::ApkPath)
      .StaticProperty("mainObbPath", &PathTools::mainObbPath)
      .StaticProperty("subObbPath", &PathTools::subObbPath)
      .StaticProperty("RootResPath", &PathTools::RootResPath)
      .StaticProperty("RootPrgPath", &PathTools::RootPrgPath)
      .StaticProperty("RootArtPath", &PathTools::RootArtPath)
      .StaticMethod("GetCurrentPlatformString", &PathTools::GetCurrentPlatformString)
      .StaticMethod("Combine", &PathTools::Combine<bool>, Defaults(true))
      .StaticMethod("Combine", static_cast<std::string (*)(Text, Text, Text, Text, Text)>(&PathTools::Combine),
                    Defaults("", ""))
      .StaticMethod("NormalizePath", &PathTools::NormalizePath)
      .StaticMethod("TrimNormalizePath", &PathTools::TrimNormalizePath)
      .StaticMethod("GetFilePathWithoutFileName", &PathTools::GetFilePathWithoutFileName)
      .StaticMethod("GetFileName", &PathTools::GetFileName)
      .StaticMethod("GetLastFolderName", &PathTools::GetLastFolderName)
      // Scripts reach only the game's own folders.
      .StaticMethod("MakeSureDirs",
                    [](Text name) {
                      // Leaves before the ownership check, so an empty name does nothing, just as
                      // in the C++ method.
                      if (name.empty()) return;
                      const std::optional<std::string> owned = Folders::OwnedPath(name, PathUse::Write);
                      if (!owned) Fail<IoFailure>("MakeSureDirs refused a path outside the game's folders");
                      // Uses the path that the check returned, not the script's text, so what is
                      // made is what was checked.
                      PathTools::MakeSureDirs(*owned);
                    })
      .StaticMethod(
          "GetFiles",
          [](Text path, Text searchPattern, files::Depth searchOption) -> std::optional<std::vector<std::string>> {
            // An empty path names no folder, not the game's own one.
            if (path.empty()) return std::nullopt;
            const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read);
            // A refused read looks like a missing folder to the script, whereas a refused
            // `MakeSureDirs` throws.
            return owned ? PathTools::GetFiles(*owned, searchPattern, searchOption) : std::nullopt;
          })
      .StaticMethod(
          "CharArrayCopy",
          [](const Units& src, int srcOffset, const ScriptTable& dst, int dstOffset, int count) {
            // `src` is a separate vector from `units`, so a copy between overlapping parts of one
            // script array still reads the old units.
            FillInPlace(dst, [&](Units& units) { PathTools::CharArrayCopy(src, srcOffset, units, dstOffset, count); });
            return dst;
          })
      .StaticMethod("CharArrayCopy_S", [](const Units& src, int srcOffset, const ScriptTable& dst, int dstOffset,
                                          int count) {
        // The room in the target is the table's present length, so the copy never makes the array
        // longer.
        FillInPlace(dst, [&](Units& units) { PathTools::CharArrayCopy_S(src, srcOffset, units, dstOffset, count); });
        return dst;
      });
  types.Class<CDN>("Framework.CDN")
      .Constructor<>()
      .Method("SetUrl", &CDN::SetUrl)
      .Method("GetProductDataFileURL", &CDN::GetProductDataFileURL)
      .Method("GetGameDataFileURL", &CDN::GetGameDataFileURL)
      .Method("GetResourceDataFileURL", &CDN::GetResourceDataFileURL);
}

}  // namespace quorvel
