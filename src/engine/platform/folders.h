#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum class PlatformKind { MacEditor, MacPlayer, WindowsPlayer, WindowsEditor, Ios, Android, LinuxPlayer };

/// What a path from outside is wanted for.
enum class PathUse { Read, Write };

/// The enumerator's own name.
std::string_view NameOf(PlatformKind platform);

/// Where the game's files are. The engine presents the layout of an Android phone over two desktop folders:
///
///     content/                 the installed game; never written
///       package.zip            the installed package
///       buildin/               shipped data that needs no unpacking
///       *.obb                  expansion files
///     home/                    the persistent data folder
///       buildin                a link to content/buildin
///       storage/               external storage
///
/// Every path is absolute and has no final slash. Any thread may read them once they are configured.
class Folders {
 public:
  static constexpr std::string_view kPackageName = "package.zip";
  static constexpr std::string_view kBuiltInName = "buildin";

  /// Sets both folders, makes `home` and links the built-in data into it. Throws when `home` cannot be made.
  static void Configure(std::string_view content, std::string_view home);
  /// The user's data folder for Quorvel's programs, following the XDG rules. Each game's own home lies in it, under
  /// the game's name; what is no game's (the packer's log) lies in it directly.
  static std::string DefaultHome();

  static PlatformKind Platform();
  static void SetPlatform(PlatformKind platform);

  static const std::string& Content();
  static const std::string& PersistentData();
  /// The installed package, a zip archive.
  static std::string Package();
  /// On Android the package, elsewhere the content folder.
  static std::string ApplicationData();
  /// On Android "jar:file://" + the package + "!/assets", elsewhere the folder of the built-in data.
  static std::string StreamingAssets();
  static std::string ExternalStorage();

  /// The rule for every path that a script gives: `path` as a path inside the game's own folders, or none, with an
  /// error line. All of the persistent data (game data, product data, downloads, temporary files) may be read and
  /// written, but for what `KeepFromScripts` keeps; the content folder, the installed game, may only be read. A
  /// relative path lies in the persistent data; an absolute one must name a place inside one of the two. A link that
  /// leads out of them, and a NUL, refuse it.
  static std::optional<std::string> OwnedPath(std::string_view path, PathUse use);
  /// Keeps the file `path` of the persistent data from every write that `OwnedPath` allows: a record that guards the
  /// game, which the scripts may read but never write, remove or move, nor a folder that holds it. `Configure` forgets
  /// them all.
  static void KeepFromScripts(std::string_view path);

  /// Does what an app store would: puts the content's expansion files into "Android/obb/<package name>" of the
  /// external storage. They are links, so the game may delete them without harming the installation.
  /// Answers their bytes in all, or -1 when the installation has none.
  static int64_t DeliverExpansionFiles();
};

}  // namespace quorvel
