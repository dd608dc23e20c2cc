#include <filesystem>

#include "app/main.h"
#include "core/application.h"
#include "core/game_hooks.h"
#include "core/logging/log_file.h"
#include "editor/register.h"
#include "editor_window.h"
#include "engine/host/host.h"
#include "engine/platform/command_line.h"
#include "engine/reflect/registry.h"
#include "launcher/game_home.h"

namespace {

/// The build puts the sample beside the folder of the programs.
std::filesystem::path BuildFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path(); }

/// A copy of the sample's source folder to edit, made when there is none yet.
std::string DefaultProject() {
  const std::filesystem::path project = BuildFolder() / "editor/project";
  if (!std::filesystem::exists(project)) {
    std::filesystem::create_directories(project.parent_path());
    const std::filesystem::path copying = project.string() + ".copying";
    std::filesystem::remove_all(copying);
    std::filesystem::copy(BuildFolder() / "sample/source", copying, std::filesystem::copy_options::recursive);
    std::filesystem::rename(copying, project);
  }
  return project.string();
}

}  // namespace

int main(int count, char** arguments) {
  using namespace quorvel;

  HostOptions options{.title = "Quorvel editor", .content = BuildFolder() / "sample/game"};
  std::string project;
  int stage = 1;
  CommandLine line("quorvel-editor", "Edits a stage of a game's source folder; a copy of the sample's by default.");
  options.AddTo(line);
  line.Add("--project", project, "The game's source folder, whose assets hold the stage")
      .Add("--stage", stage, "The id of the stage to edit");
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  if (options.home.empty()) options.home = DefaultGameHome(options.content);
  // The home is the game's: the editor's log lies beside the game's own.
  LogFile::SetProgramName("quorvel-editor");

  return RunHost(options, [&] {
    EditorApplication::project = {(std::filesystem::path(project.empty() ? DefaultProject() : project) / "assets"),
                                  stage};
    Main::Start();
    RegisterEditor(reflect::Types());
    DescribeEditorWindow(reflect::Types());
    // The launcher hands over to the editor in place of the game's client.
    GameQuery::Instance().funGetGameClient = &EditorApplication::Make;
  });
}
