#include "packer/release/release_commands.h"

#include "engine/base/files.h"
#include "engine/platform/command_line.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "foundation/persistence/json_serializer.h"
#include "launcher/config/dir_server_info.h"
#include "launcher/states/states.h"
#include "packer/release/patch_creater.h"
#include "packer/release/patch_version_creater.h"

namespace quorvel::packer {
namespace {

struct Release {
  DeployTarget target;
  int version = 0;
  int from = 0;
  std::string packageName = DeviceFacts().packageName;
  std::string trees;
  std::string input;
  bool jump = false;

  PatchVersionCreater Creater() const {
    PatchVersionCreater creater(target, version);
    creater.SetResourceRoot(trees);
    return creater;
  }
};

std::shared_ptr<Release> AddTarget(CommandLine& line) {
  const auto release = std::make_shared<Release>();
  DeployTarget& target = release->target;
  line.Add("deploy", target.deploy_root, "The folder that the content servers mirror")
      .Add("version", release->version, "The resource version to publish")
      .Add("--branch", target.branch, "As in the launcher settings; main by default")
      .Add("--channel", target.channel, "As in the launcher settings; notset by default")
      .Add("--purpose", target.purpose, "As in the launcher settings; inner by default")
      .Add("--platform", target.platform, "aos (the default) or ios")
      .Add("--app-version", target.app_version, "The application's version text; 1.0 by default")
      .Add("--package-name", release->packageName, "The package name in the names of expansion files");
  return release;
}

void Check(bool succeeded) {
  if (!succeeded) Fail("The version file was not written");
}

}  // namespace

std::function<void()> ReleaseAppCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("--package", release->input, "The application package, to be copied into the deploy folder");
  return [release] {
    const PatchVersionCreater creater = release->Creater();
    if (!release->input.empty()) files::Copy(release->input, creater.GetAppFullPath());
    creater.CreateAppVersionFile(release->packageName);
  };
}

std::function<void()> ReleasePatchCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("from", release->from, "The resource version that the patch starts from")
      .Add("trees", release->trees, "The folder with the game data of each version")
      .Add("--jump", release->jump, "Add a short cut to a version that is published already");
  return [release] {
    const PatchVersionCreater creater = release->Creater();
    PatchCreater::BeginMd5Accelerator();
    const ScopeExit end(&PatchCreater::EndMd5Accelerator);
    Check(release->jump || creater.InitPatchVersionDir(release->from));
    Check(creater.AddPatchFromVersion(release->from));
    creater.CreateFullFilesCheckList();
  };
}

std::function<void()> ReleaseExpansionCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("folder", release->input, "The folder of the two expansion files");
  return [release] { Check(release->Creater().CreateObbVersion(release->packageName, release->input)); };
}

std::function<void()> ReleaseByAppCommand(CommandLine& line) {
  const auto release = AddTarget(line);
  line.Add("--trees", release->trees, "The folder with the game data of each version; writes a patch")
      .Add("--from", release->from, "The resource version that the patch starts from")
      .Add("--drop-jumps", release->jump, "Drop the patches that jump over a version");
  return [release] {
    PatchVersionCreater::DeplayPatch(release->target, release->version, release->packageName, release->jump,
                                     release->trees, release->from);
  };
}

std::function<void()> AnnounceCommand(CommandLine& line) {
  struct Announcement {
    std::string deploy, root, latest, minimum;
  };
  const auto given = std::make_shared<Announcement>();
  line.Add("deploy", given->deploy, "The folder that the content servers mirror")
      .Add("root", given->root, "The address under which that folder is served")
      .Add("latest", given->latest, "The latest version, as MAJOR.MINOR.BASE.RESOURCE")
      .Add("--min", given->minimum, "The oldest version that may play; the latest by default");
  return [given] {
    if (!reflect::TypeOf<DirServerInfo>().IsDescribed()) DescribeDirServerInfo(reflect::Types());
    const auto reply = MakeRef<DirServerInfo>();
    reply->body.cdns.cdn_root = given->root;
    reply->body.release = {{"stable", {}, {given->latest, given->minimum.empty() ? given->latest : given->minimum}}};
    files::WriteText(files::Join(given->deploy, PickCDNState::TEST_FILE_NAME), "ok\n");
    files::WriteText(files::Join(given->deploy, "dirserver.json"), JsonUtil::ToJson(*reply));
  };
}

}  // namespace quorvel::packer
