#include <gmock/gmock.h>

#include "sdk/config/united_json.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using ConfigTest = test::GameTest;

TEST_F(ConfigTest, KeyedBlocksTakeTheFirstMatchAndGrowAtTheFront) {
  const auto blocks =
      UnitedJson::Parse(R"({"infos": [{"type": "a", "kvs": [{"k": "n", "v": "1"}, {"k": "n", "v": "2"}]}]})", "");
  EXPECT_EQ(blocks->GetInfo("a")->GetIntValue("n"), 1);
  EXPECT_THAT(blocks->GetInfo("a")->GetStringValues("n"), testing::ElementsAre("1", "2"));
  EXPECT_THROW(blocks->GetInfo("a")->GetIntValue("m"), Failure);
  blocks->SetInfo("b", "x", "1");
  blocks->SetInfo("b", "y", "2");
  ASSERT_EQ(blocks->infos[0]->kvs.size(), 2);
  EXPECT_EQ(blocks->infos[0]->kvs[0]->k, "y");
}

}  // namespace
}  // namespace quorvel
