/*
 * Runs one packing or publishing command from a command line. A table names the commands; each
 * one's define function registers its arguments and answers a closure, and parsing picks the
 * closure to run. Argument values live in shared objects that the closure holds, because parsing
 * fills them after the define function has returned. The chosen closure runs inside a temporary
 * engine while the log goes to a file, and an exception becomes one line on the error stream and
 * exit code 1.
 */
#include "packer/commands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/host/services.h"
#include "engine/platform/command_line.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/script/surface.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "launcher/launcher.h"
#include "packer/packer.h"
#include "packer/release/release_commands.h"
#include "resources/raw/zip_file_with_index.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/local_server.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"

namespace quorvel {
namespace {

using Action = std::function<void()>;

/// The resource version that the deploy folder of the game in `output` announces, where the game's launcher settings
/// ask that folder; none where they ask elsewhere or it announces nothing.
std::optional<int32_t> AnnouncedVersion(const std::string& output, const std::string& settings) {
  if (!files::IsFile(settings)) return std::nullopt;
  const Ref<UnitedJson> blocks = UnitedJson::Parse(files::ReadText(settings), settings);
  if (!blocks) return std::nullopt;
  const std::optional<std::string> address = LauncherSetting(blocks).GetDirserverUrlBase();
  const std::optional<std::string> reply =
      address ? LocalDeployFile(*address, files::Join(output, "deploy")) : std::nullopt;
  if (!reply || !files::IsFile(*reply)) return std::nullopt;
  // Reading the reply needs the class's description, which the registry may already hold; the test
  // keeps it from being described twice.
  if (!reflect::TypeOf<DirServerInfo>().IsDescribed()) DescribeDirServerInfo(reflect::Types());
  const Ref<DirServerInfo> announced = JsonUtil::FromJson<DirServerInfo>(files::ReadText(*reply), *reply);
  if (!announced) return std::nullopt;
  return Launcher::Version(announced->GetLatestVersion()).res_version;
}

/// A deploy folder that announces a higher version has the launcher install it over the packed one at the next start,
/// so that the game plays the scripts of that version, not those just packed.
void WarnOfHigherAnnounced(const PackOptions& options, const std::string& settings) {
  const std::string versionFile = files::Join(files::Parent(settings), Launcher::CUR_VERSION_FILE_NAME);
  // A missing file or a text that is no number leaves this empty, and then no warning is given.
  const std::optional<int32_t> packed =
      files::IsFile(versionFile) ? text::TryParse<int32_t>(text::Trim(files::ReadText(versionFile))) : std::nullopt;
  const std::optional<int32_t> announced = AnnouncedVersion(options.output, settings);
  // Equal versions pass in silence. With 5 packed and 7 announced the warning appears and proposes
  // 8.
  if (!packed || !announced || *announced <= *packed) return;
  Log::Warning(
      "{} already announces version {}, above the version {} packed here: at the game's next start the launcher "
      "installs version {} over it, whose scripts and data it then plays. Pack a version above {} (--version {}) and "
      "publish it to play what was packed",
      files::Join(options.output, "deploy"), *announced, *packed, *announced, *announced, *announced + 1);
}

Action GameCommand(CommandLine& line) {
  const auto options = std::make_shared<PackOptions>();
  // Kept as text, so that an option not given (empty) differs from one that is not a number.
  const auto version = std::make_shared<std::string>();
  line.Add("source", options->source, "The folder of the game's sources")
      .Add("output", options->output, "The folder to install the game in")
      .Add("--package-files", options->packageFiles, "Read scripts and data from package files, not from zip packs")
      .Add("--public-key", options->publicKey,
           "The publisher's public key file: the game then takes only signed updates")
      .Add("--version", *version, "The resource version to pack, in place of the source's product/cur_version");
  options->onStep = [](int step, int stepCount, std::string_view title) {
    fmt::print("[{}/{}] {}\n", step, stepCount, title);
    // Shows each step as it starts even when the output is a pipe, which would otherwise hold the
    // lines back in its buffer.
    std::fflush(stdout);
  };
  return [options, version] {
    if (!version->empty()) {
      options->version = text::TryParse<int32_t>(*version);
      // Text that is no number and a negative one such as -1 both fail; 0 is accepted.
      if (!options->version || *options->version < 0) Fail("--version: '{}' is not a resource version", *version);
    }
    // Has to come first: the checks below read the settings and version files from the output
    // folder.
    PackGame(*options);
    // The publisher is told which updates the game takes: without a key, any.
    const std::string settings = fmt::format("{}/{}/{}/{}", options->output, Folders::kBuiltInName,
                                             PathTools::ProductDataDir, LauncherSetting::FileName);
    WarnOfHigherAnnounced(*options, settings);
    // Stays empty when no key was given and the output has no launcher settings, so the last line
    // then says nothing about updates.
    std::string updates;
    if (!options->publicKey.empty()) {
      updates = ", taking only updates signed with the key of " + options->publicKey;
    } else if (files::IsFile(settings)) {
      updates = ", holding no publisher's key: it takes updates that no one signed (--public-key makes it refuse them)";
    }
    fmt::print("The game of {} is installed in {}{}\n", options->source, options->output, updates);
  };
}

Action IndexCommand(CommandLine& line) {
  const auto folder = std::make_shared<std::string>();
  line.Add("folder", *folder, "The folder to search for archives");
  return [folder] {
    ZipFileWithIndex::CreateZipIndexInDir(*folder);
    fmt::print("Each zip pack in {} has its index file beside it\n", *folder);
  };
}

Action SurfaceCommand(CommandLine&) {
  // The registry is read when the command runs, after RunInEngine has added the game's classes, so
  // those are listed too.
  return [] { fmt::print("{}", script::ScriptSurface(reflect::Types())); };
}

struct Command {
  const char* name;
  const char* summary;
  /// Adds the command's arguments, and answers what to do once they are read.
  Action (*define)(CommandLine&);
};

// The position in this table is also the index of the command's closure in RunPackCommand.
constexpr Command kCommands[] = {
    {"game", "Turns a source folder into an installed game.", &GameCommand},
    {"index", "Writes the index file of every zip pack in a folder.", &IndexCommand},
    {"release-app", "Publishes the version file of a new application package.", &packer::ReleaseAppCommand},
    {"release-patch", "Publishes a patch, its version file and its check list.", &packer::ReleasePatchCommand},
    {"release-expansion", "Adds two expansion files to a version file.", &packer::ReleaseExpansionCommand},
    {"release-by-app", "Publishes in the layout with a folder for each application version.",
     &packer::ReleaseByAppCommand},
    {"announce", "Writes a fixed directory-server reply and the probe file.", &packer::AnnounceCommand},
    {"make-key", "Makes a publisher's key pair for signing updates.", &packer::MakeKeyCommand},
    {"surface", "Lists every class and member that scripts reach, and how.", &SurfaceCommand},
};

/// Keeps every line that the steps log, as they write it, in a file of the user's data folder: the terminal gets
/// only what each command did and where, and the first line of each warning and error.
class PackLog {
 public:
  PackLog() : _path(files::Join(Folders::DefaultHome(), "logs/quorvel-pack.log")) {
    // A log that cannot be opened does not stop the command: no listener is added and Where
    // answers an empty text.
    Guarded([&] {
      files::CreateFolder(files::Parent(_path));
      _file.open(_path, std::ios::trunc);
    });
    if (_file) Log::AddListener(_listener, Log::Threads::Any);
  }
  // Runs before the members are destroyed, so the listener is gone before the file closes.
  ~PackLog() { Log::RemoveListener(_listener); }
  PackLog(const PackLog&) = delete;
  PackLog& operator=(const PackLog&) = delete;

  /// Where the log is, or nothing when it could not be opened.
  std::string Where() const { return _file ? _path : ""; }

 private:
  void Write(const LogEntry& entry) {
    // Entries may come from any thread; the lock keeps a message and its stack together.
    const std::lock_guard lock(_mutex);
    _file << entry.message << '\n';
    if (!entry.stack.empty()) _file << entry.stack << '\n';
    // Flushed for each entry, so that the log still holds the last lines if the process dies.
    _file.flush();
  }

  std::string _path;
  std::mutex _mutex;
  std::ofstream _file;
  // Holds `this`, so a copied PackLog would write through the first one; copying is therefore
  // deleted.
  Log::Listener _listener{[this](const LogEntry& entry) { Write(entry); }};
};

/// Runs `action` inside an engine without a screen, whose home lasts only that long.
void RunInEngine(const Action& action, void (*describeGame)(reflect::Registry&)) {
  std::string home = std::filesystem::temp_directory_path() / "quorvel-pack-XXXXXX";
  // mkdtemp makes the folder and writes its real name over the six X's in place, so `home` is
  // right only after this call.
  if (!mkdtemp(home.data())) Fail<IoFailure>("Cannot make the folder {}", home);
  // Declared before the engine and so destroyed after it: the folder goes once the engine has
  // stopped using it. Guarded keeps a failed removal from throwing out of a destructor.
  const ScopeExit removeHome([&] { Guarded([&] { files::RemoveFolder(home); }); });
  const RunningEngine engine({.content = home, .home = home});
  Console::Init();
  if (describeGame) describeGame(reflect::Types());
  action();
}

}  // namespace

int RunPackCommand(int count, const char* const* arguments, void (*describeGame)(reflect::Registry&)) {
  CommandLine line("quorvel-pack", "Builds the content of a Quorvel game.");
  std::array<Action, std::size(kCommands)> actions;
  size_t chosen = 0;
  for (size_t index = 0; const Command& command : kCommands) {
    // `index` is captured by value, as it moves on with the loop, and `chosen` by reference, as
    // parsing sets it later. Every command is defined, but defining only registers arguments; the
    // work waits in the closure.
    CommandLine own = line.Subcommand(command.name, command.summary, [&chosen, index] { chosen = index; });
    actions[index++] = command.define(own);
  }
  // An exit code here means there is nothing to run, so neither the log file nor the engine is
  // started.
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  Log::SetEcho(Log::Echo::Summary);
  // Made outside the try block, so that it still exists in the handler, which names its file.
  const PackLog log;
  try {
    RunInEngine(actions[chosen], describeGame);
    return 0;
  } catch (const std::exception& failure) {
    const std::string where = log.Where();
    fmt::print(stderr, "quorvel-pack: {}{}\n", failure.what(), where.empty() ? "" : " (the log is " + where + ")");
    return 1;
  }
}

}  // namespace quorvel
