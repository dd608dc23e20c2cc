/*
 * Checks that an action is found through a redirect and that the paths of models and of action
 * folders translate into each other.
 */
#include "actions/action_test.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, RedirectsAreFollowedAndACycleEnds) {
  auto& actions = GFXActionDataManager::Instance();
  EXPECT_TRUE(actions.HasAction("twin", "cast"));
  EXPECT_TRUE(actions.GetGFXActionData("twin", "cast"));
  // "ping" and "pong" redirect to each other, so the search has to end with no result instead of
  // going round forever.
  EXPECT_FALSE(actions.HasAction("ping", "cast"));
}

TEST(ActionDatabase, PathsLeadFromAModelToTheFolderOfItsActionsAndBack) {
  const std::pair<std::string_view, std::string_view> models[] = {
      {"prefab/A/B.prefab", "gfxaction/A/B"},
      {"prefab/A/B.asset", ""},
      {"res/A/B.prefab", ""},
      {"prefab.prefab", ""},
      {"", ""},
  };
  // A wrong prefix or suffix gives an empty path, not an error.
  for (const auto& [model, folder] : models) EXPECT_EQ(GFXActionDataManager::ModelPath2GFXActionPath(model), folder);
  const std::pair<std::string_view, std::string_view> actions[] = {
      {"gfxaction/A/B/attack.json", "prefab/A/B.prefab"},
      {"gfxaction/A\\B\\attack.json", "prefab/A/B.prefab"},
      {"gfxaction/x.json", "prefab/.prefab"},
      {"gfxaction/A/B/attack.bytes", ""},
      {"other/A/attack.json", ""},
  };
  // Backslashes count as slashes, and the action's own file name is dropped.
  for (const auto& [action, model] : actions) EXPECT_EQ(GFXActionDataManager::GFXActionPath2ModelPath(action), model);
}

}  // namespace
}  // namespace quorvel::test
