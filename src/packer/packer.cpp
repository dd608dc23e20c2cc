/*
 * Runs the steps of a table in order over one shared `PackJob`, whose sets of files carry results
 * from step to step. `WriteExpansionFiles` lists the game data written so far and adds to the
 * package set, so it stands after the steps that write there and before `WritePackage`.
 */
#include "packer/packer.h"

#include "packer/steps.h"

namespace quorvel {
namespace {

struct Step {
  std::string_view title;
  void (*run)(PackJob&);
};

// A step that makes files out of other sources stands before those that write, and calls `PackJob::AddGenerated`.
constexpr Step kSteps[] = {
    {"Collecting sources", &packer::CollectSources},
    {"Compiling languages", &packer::CompileLanguages},
    {"Compiling actions", &packer::CompileActions},
    {"Exporting stages", &packer::ExportStages},
    {"Listing shaders", &packer::ListShaders},
    {"Writing bundles", &packer::WriteBundles},
    {"Writing script and data packs", &packer::WriteRawPacks},
    {"Writing package files", &packer::WritePackageFiles},
    {"Copying loose files", &packer::CopyLooseFiles},
    {"Writing expansion files", &packer::WriteExpansionFiles},
    {"Writing the installed package", &packer::WritePackage},
};

}  // namespace

void PackGame(const PackOptions& options) {
  PackJob job(options);
  for (int number = 1; const Step& step : kSteps) {
    if (options.onStep) options.onStep(number++, std::size(kSteps), step.title);
    step.run(job);
  }
  // A step that throws skips this, and the job's destructor then clears the work folder.
  job.Install();
}

}  // namespace quorvel
