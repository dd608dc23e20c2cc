/*
 * Builds the subcommands that publish into a deploy folder and the one that makes keys. Each
 * function binds its arguments to fields of a shared object and returns a closure that reads them,
 * so the closure may run only after the command line has been parsed. The commands that sign read
 * their keys before they write anything, so a missing or malformed key file stops them with the
 * deploy folder unchanged. Signing comes after the files it concerns, because it works from what
 * is on disk.
 */
#include "packer/release/release_commands.h"

#include "engine/base/files.h"
#include "engine/platform/command_line.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "foundation/persistence/json_serializer.h"
#include "launcher/states/states.h"
#include "packer/release/patch_creater.h"
#include "packer/release/patch_version_creater.h"
#include "packer/release/release_signing.h"
#include "sdk/config/dir_server_info.h"

namespace quorvel::packer {
namespace {

constexpr const char* kKeyHelp =
    "The publisher's secret key file, which signs what is written; give it twice to sign with two keys";

// Holds the arguments of the four release commands, and two fields change meaning between them.
// `input` is the package file for ReleaseAppCommand and the folder of expansion files for
// ReleaseExpansionCommand. `jump` adds a short cut in ReleasePatchCommand but drops such patches
// in ReleaseByAppCommand.
struct Release {
  DeployTarget target;
  int version = 0;
  int from = 0;
  std::string packageName = DeviceFacts().packageName;
  std::string trees;
  std::string input;
  bool jump = false;
  std::vector<std::string> keyFiles;

  // Call this from the returned closures only: before parsing, the target, version and trees still
  // have their defaults. Commands that do not add a trees argument pass an empty resource root.
  PatchVersionCreater Creater() const {
    PatchVersionCreater creater(target, version);
    creater.SetResourceRoot(trees);
    return creater;
  }
};

// The parser writes straight into the fields of the returned object, so it lives on the heap,
// where its address outlasts this call. The command's closure then holds the pointer that keeps it
// alive, and must not be dropped before parsing ends.
std::shared_ptr<Release> AddTarget(CommandLine& line, const char* keyHelp = kKeyHelp) {
  const auto release = std::make_shared<Release>();
  DeployTarget& target = release->target;
  line.Add("deploy", target.deploy_root, "The folder that the content servers mirror")
      .Add("version", release->version, "The resource version to publish")
      .Add("--branch", target.branch, "As in the launcher settings; main by default")
      .Add("--channel", target.channel, "As in the launcher settings; notset by default")
      .Add("--purpose", target.purpose, "As in the launcher settings; inner by default")
      .Add("--platform", target.platform, "aos (the default) or ios")
      .Add("--app-version", target.app_version, "The application's version text; 1.0 by default")
      .Add("--package-name", release->packageName, "The package name in the names of expansion files")
      .Add("--key", release->keyFiles, keyHelp);
  return release;
}

/// What a command's closing line says of its signatures.
std::string Signed(const std::vector<std::string>& keys) {
  // The text starts with its own comma because callers print it directly after a path: no keys
  // give ", unsigned", one gives ", signed", and two give ", signed with 2 keys".
  if (keys.empty()) return ", unsigned";
  return keys.size() == 1 ? ", signed" : fmt::format(", signed with {} keys", keys.size());
}

// Turns a false result into a failure, so that a command never goes on to sign or to print its
// closing line after a step that did not succeed.
void Check(bool succeeded) {
  if (!succeeded) Fail("The version file was not written");
}

}  // namespace

std::function<void()> ReleaseAppCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("--package", release->input, "The application package, to be copied into the deploy folder");
  return [release] {
    const std::vector<std::string> keys = release_signing::ReadSecretKeys(release->keyFiles);
    const PatchVersionCreater creater = release->Creater();
    // Without --package nothing is copied. When a key is given, a package that the version file
    // names with a digest must then be in the deploy folder already, or SignVersionFile fails.
    if (!release->input.empty()) files::Copy(release->input, creater.GetAppFullPath());
    creater.CreateAppVersionFile(release->packageName);
    // Has to follow CreateAppVersionFile, since it reads the version file back from disk. It runs
    // without keys too, and then removes a signature left from an earlier run.
    release_signing::SignVersionFile(creater, release->version, keys, release->packageName);
    fmt::print("Published the version file of the application package of version {} in {}{}\n", release->version,
               creater.GetRootPath(), Signed(keys));
  };
}

std::function<void()> ReleasePatchCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("from", release->from, "The resource version that the patch starts from")
      .Add("trees", release->trees, "The folder with the game data of each version")
      .Add("--jump", release->jump, "Add a short cut to a version that is published already");
  return [release] {
    const std::vector<std::string> keys = release_signing::ReadSecretKeys(release->keyFiles);
    const PatchVersionCreater creater = release->Creater();
    PatchCreater::BeginMd5Accelerator();
    // Ends the accelerator on every way out of the closure, including a failure in one of the
    // checks below.
    const ScopeExit end(&PatchCreater::EndMd5Accelerator);
    // With --jump the target version is published already, so its folder is not initialised again.
    // Publishing 5 to 6 runs both steps; adding 4 to 6 with --jump afterwards runs only
    // AddPatchFromVersion.
    Check(release->jump || creater.InitPatchVersionDir(release->from));
    Check(creater.AddPatchFromVersion(release->from));
    creater.CreateFullFilesCheckList();
    release_signing::SignVersionFile(creater, release->version, keys, release->packageName);
    // The check list gets a signature of its own, with no covered files. CreateFullFilesCheckList
    // must have run before this.
    release_signing::Sign(creater.GetDeployRoot(),
                          files::Join(creater.GetRootPath(), PatchVersion::GenCheckListFilePath(release->version)),
                          keys);
    fmt::print("Published the patch from version {} to {}, its version file and its check list in {}{}\n",
               release->from, release->version, creater.GetRootPath(), Signed(keys));
  };
}

std::function<void()> ReleaseExpansionCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("folder", release->input, "The folder of the two expansion files");
  return [release] {
    const std::vector<std::string> keys = release_signing::ReadSecretKeys(release->keyFiles);
    const PatchVersionCreater creater = release->Creater();
    Check(creater.CreateObbVersion(release->packageName, release->input));
    // The step above changes the version file, so an earlier signature no longer fits and a new
    // one is made, which also covers the expansion files.
    release_signing::SignVersionFile(creater, release->version, keys, release->packageName);
    fmt::print("Added the two expansion files of {} to the version file of version {} in {}{}\n", release->input,
               release->version, creater.GetRootPath(), Signed(keys));
  };
}

std::function<void()> ReleaseByAppCommand(CommandLine& line) {
  // The option --key is still accepted by the parser here, so that the closure can refuse it with
  // a reason of its own.
  const auto release = AddTarget(line, "Refused: no launcher reads this layout, so nothing in it is signed");
  line.Add("--trees", release->trees, "The folder with the game data of each version; writes a patch")
      .Add("--from", release->from, "The resource version that the patch starts from")
      .Add("--drop-jumps", release->jump, "Drop the patches that jump over a version");
  return [release] {
    // Nothing that a game with a key reads is written in this layout, so there is nothing to sign.
    if (!release->keyFiles.empty()) {
      // Refusing before DeplayPatch means that a call with a key writes nothing at all.
      Fail("release-by-app writes a layout that the launcher does not read, so it signs nothing: leave out --key");
    }
    PatchVersionCreater::DeplayPatch(release->target, release->version, release->packageName, release->jump,
                                     release->trees, release->from);
    fmt::print("Published version {} in the layout with a folder for each application version, in {}\n",
               release->version, release->target.deploy_root);
  };
}

std::function<void()> MakeKeyCommand(CommandLine& line) {
  const auto secretFile = std::make_shared<std::string>();
  line.Add("key", *secretFile, "The file for the secret key, which must not exist; the public key goes beside it");
  return [secretFile] {
    release_signing::MakeKeyFiles(*secretFile);
    fmt::print("The secret key is in {0}, and the public key in {0}.pub\n", *secretFile);
  };
}

std::function<void()> AnnounceCommand(CommandLine& line) {
  struct Announcement {
    std::string deploy, root, latest, minimum;
    std::vector<std::string> keyFiles;
  };
  const auto given = std::make_shared<Announcement>();
  line.Add("deploy", given->deploy, "The folder that the content servers mirror")
      .Add("root", given->root, "The address under which that folder is served")
      .Add("latest", given->latest, "The latest version, as MAJOR.MINOR.BASE.RESOURCE")
      .Add("--min", given->minimum, "The oldest version that may play; the latest by default")
      .Add("--key", given->keyFiles, kKeyHelp);
  return [given] {
    const std::vector<std::string> keys = release_signing::ReadSecretKeys(given->keyFiles);
    // Describes the type before ToJson runs on it below, and only if nothing in this process has
    // described it yet.
    if (!reflect::TypeOf<DirServerInfo>().IsDescribed()) DescribeDirServerInfo(reflect::Types());
    const auto reply = MakeRef<DirServerInfo>();
    reply->body.cdns.cdn_root = given->root;
    reply->body.release = {{"stable", {}, {given->latest, given->minimum.empty() ? given->latest : given->minimum}}};
    files::WriteText(files::Join(given->deploy, PickCDNState::TEST_FILE_NAME), "ok\n");
    const std::string path = files::Join(given->deploy, "dirserver.json");
    files::WriteText(path, JsonUtil::ToJson(*reply));
    // Only the reply is signed, not the test file written above. Without keys this removes the
    // signature of an earlier reply.
    release_signing::Sign(given->deploy, path, keys);
    fmt::print("Announced version {} (the oldest that may play: {}) at {}: the reply is {}{}\n", given->latest,
               given->minimum.empty() ? given->latest : given->minimum, given->root, path, Signed(keys));
  };
}

}  // namespace quorvel::packer
