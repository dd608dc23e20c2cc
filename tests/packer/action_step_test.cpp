/*
 * Checks that packing refuses an action list naming a file that is not there, and that listed
 * actions end up in one binary database.
 */
#include "actions/action_files.h"
#include "packer/pack_job.h"
#include "packer/packer.h"
#include "packer/packer_test.h"
#include "packer/steps.h"

namespace quorvel {
namespace {

TEST_F(PackerTest, ListedActionsAreCompiledAndAMissingOneIsRefused) {
  folder.Write(
      "source/data/gfxaction/gfx_action_path_list.json",
      R"({"GFXActionPathList": [{"ModelName": "m", "Actions": [{"Name": "a", "Path": "gfxaction/a.json"}]}]})");
  const PackOptions options{.source = folder.Path("source"), .output = folder.Path("game")};
  EXPECT_THROW(PackGame(options), Failure);
  folder.Write("source/data/gfxaction/a.json", R"({"EffectiveTime": 2})");
  PackJob job(options);
  // The steps run by hand, sources first, so the database can be read from `job.data` without
  // writing a game.
  packer::CollectSources(job);
  packer::CompileActions(job);
  const auto database = action_files::ReadBinary(files::Read(job.data.at("gfxaction/gfxaction.bytes")));
  EXPECT_EQ(database->LoadData("m", "a")->EffectiveTime, 2);
}

}  // namespace
}  // namespace quorvel
