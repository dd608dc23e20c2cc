/*
 * Checks how SystemWords turns the editor's Chinese messages into English, first one message at a
 * time from a table, then over a text of several lines. A message has to match a known form from
 * end to end, and the values inside it are carried over into the English.
 */
#include <gmock/gmock.h>

#include "editor/panels/system_words.h"

namespace quorvel {
namespace {

struct WordsCase {
  const char* message;
  const char* english;
};

// An empty english means that no form matches. Values may change places: Target:1, NpcCount:1,
// PointCount:2 comes out as group 1, then points 2, then npc_count 1.
const WordsCase kWordsCases[] = {
    {"保存怪物：点数过多 Target:1, NpcCount:1, PointCount:2",
     "Monster group 1 has more points (2) than monsters (npc_count 1), and does not spawn at random"},
    {"保存怪物：点数量小 Target:12, NpcCount:3, PointCount:0",
     "Monster group 12 has fewer points (0) than monsters (npc_count 3)"},
    {"保存路点错误没有设置组id", "A path has no group: its GroupID is -1"},
    {"计算水面", "Working out the water's surface"},
    {"保存路径数据发生错误请检查日志 是否继续保存", "Checking the paths found problems (see the log). Save anyway?"},
    {"EditorDataFactory.Init() 为保证正确运行  强制init",
     "The editor's record objects are registered again, so that the stage opens as it should"},
    // A mark at the start, and values with the words' own separators in them.
    {"prefab/a.asset不存在", "prefab/a.asset does not exist"},
    {"rock的ResObj在存入ItemFilter时为空 坐标为：1.5,-2,3",
     "rock has no loaded model for the item filter; it stands at 1.5,-2,3"},
    {"静物位置错误: (-5, 0, 5)", "An item lies outside the stage: (-5, 0, 5)"},
    // Not the message, though it begins or ends as one does.
    {"保存路点错误没有设置组id!", ""},
    {"x保存路点错误没有设置组id", ""},
    {"保存怪物：点数过多 Target:1", ""},
    {"Saved", ""},
};

class SystemWordsCase : public testing::TestWithParam<WordsCase> {};

TEST_P(SystemWordsCase, GivesTheEnglishOfAListedMessageWithItsValues) {
  EXPECT_EQ(SystemWords::English(GetParam().message), GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(, SystemWordsCase, testing::ValuesIn(kWordsCases));

// Beside keeps each source line and puts its English in brackets on a line below; "plain" has
// none, so nothing is added after it.
TEST(SystemWords, PutsTheEnglishBelowEachLineThatHasOne) {
  EXPECT_EQ(
      SystemWords::Beside("多出数量 2\nplain\n保存路点错误没有设置组id"),
      "多出数量 2\n(2 points too many)\nplain\n保存路点错误没有设置组id\n(A path has no group: its GroupID is -1)");
}

}  // namespace
}  // namespace quorvel
