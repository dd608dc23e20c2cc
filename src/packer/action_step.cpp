/*
 * Reads the action list from the job's data, loads each action file that it names into the list's
 * database, and adds the result as one generated binary file; a job without the list is left as it
 * is.
 */
#include "actions/action_files.h"
#include "engine/base/files.h"
#include "packer/steps.h"

namespace quorvel {

void packer::CompileActions(PackJob& job) {
  const auto list = job.data.find(std::string(GFXActionDatabase::GFX_ACTION_DATABASE_FILE));
  if (list == job.data.end()) return;
  const auto database = Blaming(list->first, [&] { return action_files::ReadList(AsText(files::Read(list->second))); });
  for (auto& model : database->GFXActionPathMap) {
    for (const auto& action : model.second->ActionMap) {
      const auto file = job.data.find(action.second);
      // A single missing action file stops the step before anything is generated.
      if (file == job.data.end()) Fail<IoFailure>("{} names the missing file {}", list->first, action.second);
      model.second->DataMap.Set(action.first, Blaming(file->first, [&] {
                                  return action_files::ReadAction(AsText(files::Read(file->second)));
                                }));
    }
  }
  job.AddGenerated(job.data, std::string(GFXActionDatabase::BinaryFilePath), action_files::WriteBinary(*database));
}

}  // namespace quorvel
