/*
 * Turns logged messages into English by matching them against a constant table of pattern pairs. A
 * message is tried on the patterns in table order. The first pattern that fits yields the values
 * standing at its marks, and these are put into the English wording of the same entry. A message
 * that fits none gives an empty string, which the line-by-line form takes as a sign to add
 * nothing. Nothing is kept between calls, so the table alone decides the result.
 */
#include "editor/panels/system_words.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/text/text.h"

namespace quorvel {
namespace {

/// Each message as it is written, with `{0}` and so on where its values stand, and its English with the same marks.
constexpr std::pair<std::string_view, std::string_view> kWords[] = {
    // Loading a stage.
    {"EditorDataFactory.Init() 为保证正确运行  强制init",
     "The editor's record objects are registered again, so that the stage opens as it should"},
    // The saves' questions.
    {"导出怪物数据发生错误请检查日志 是否继续保存",
     "Checking the monster groups found problems (see the log). Save anyway?"},
    {"导出据点数据发生错误请检查日志 是否继续保存",
     "Checking the strongholds found problems (see the log). Save anyway?"},
    {"导出动画数据发生错误请检查日志 是否继续保存",
     "Checking the stage cutscenes found problems (see the log). Save anyway?"},
    {"保存静物数据错误请检查日志 是否继续保存", "Checking the stage items found problems (see the log). Save anyway?"},
    {"保存路径数据发生错误请检查日志 是否继续保存", "Checking the paths found problems (see the log). Save anyway?"},
    {"保存区域数据发生错误，请检查日志 是否继续保存", "Checking the areas found problems (see the log). Save anyway?"},
    {"保存笔刷怪物数据发生错误，请检查日志 是否继续保存",
     "Checking the cell monsters found problems (see the log). Save anyway?"},
    {"保存笔刷数据发生错误请检查日志 是否继续保存",
     "Checking the cell monster brushes found problems (see the log). Save anyway?"},
    // The saves' checks.
    {"保存怪物数据错误超出 场景范围 id{0}", "Monster group {0} has a point outside the stage"},
    {"保存怪物{0} npc_id 未指定", "Monster group {0} names no monster (npc_tid)"},
    {"保存怪物{0} mob_id 未指定", "Monster group {0} is a mob without a mob_id"},
    {"保存怪物：点数量小 Target:{0}, NpcCount:{1}, PointCount:{2}",
     "Monster group {0} has fewer points ({2}) than monsters (npc_count {1})"},
    {"保存怪物：点数过多 Target:{0}, NpcCount:{1}, PointCount:{2}",
     "Monster group {0} has more points ({2}) than monsters (npc_count {1}), and does not spawn at random"},
    {"多出数量 {0}", "{0} points too many"},
    {"保存任务怪物{0} npc_id 未指定", "Task monster group {0} names no monster (npc_tid)"},
    {"保存任务怪物：点数量小 Target:{0}, NpcCount:{1}, PointCount:{2}",
     "Task monster group {0} has fewer points ({2}) than monsters (npc_count {1})"},
    {"当前任务区域数据错误 不存在任务数据 area_id{0}", "Task area {0} has no task data"},
    {"当前任务区域数据错误 没有给予任何任务数据 area_id{0}", "Task area {0} is given no task"},
    {"当前笔刷中存在重复npcid的情况 brush_id{0}", "Cell monster brush {0} names one monster twice"},
    {"当前笔刷中存在未指定npcid的情况 brush_id{0}", "Cell monster brush {0} has an entry that names no monster"},
    {"当前笔刷中存在npc数量为0的情况 brush_id{0}，npc_id{1}", "Cell monster brush {0} spawns none of monster {1}"},
    {"当前笔刷已经被删除但是没有清除相关数据 patch_index{0}", "Patch {0} keeps cell monsters of a removed brush"},
    {"保存路点错误没有设置组id", "A path has no group: its GroupID is -1"},
    {"当前区域数据错误 据点区域没有设置 类型 area_id{0}", "Area {0} is a stronghold area of no kind"},
    {"静物位置错误: {0}", "An item lies outside the stage: {0}"},
    {"不可以将low模 种在场景中 : {0}", "A low-detail model cannot be a stage item: {0}"},
    // Brushes and tools.
    {"计算水面", "Working out the water's surface"},
    {"单点种怪只能种一个", "A single-point group takes one point only"},
    {"静物位置不在地图中被舍弃", "An item outside the stage was left out"},
    {"{0}:该种类型草在配置文件中存在多个信息", "{0}: the grass table has more than one row for this grass"},
    {"{0}的ResObj在存入ItemFilter时为空 坐标为：{1},{2},{3}",
     "{0} has no loaded model for the item filter; it stands at {1},{2},{3}"},
    {"草笔刷错误请重新加载地形", "The small-mesh brush failed: open the stage again"},
    {"缺少草配置数据", "The grass table is missing"},
    {"{0} 无法合并， mesh不可读", "{0} cannot be merged: its mesh cannot be read"},
    {"{0} 无法合并， uv含有<0或者>1的值", "{0} cannot be merged: its texture coordinates leave 0 to 1"},
    {"没有选择被替换草", "No grass was chosen to be replaced"},
    {"没有选择替换草", "No grass was chosen to replace it"},
    {"没有选择删除草", "No grass was chosen to remove"},
    {"数据错误", "The data are wrong"},
    {"删除空节点  {0}", "Removed {0} empty groups"},
    {"笔刷中 npc 数量填写错误 npc_id{0}", "The brush's count of monster {0} is wrong"},
    {"配置怪点错误 请检查配置", "The brush's monsters are set wrong: check them"},
    {"怪物总数量为0 无法刷怪", "The brush spawns no monster in all, so there is nothing to scatter"},
    {"笔刷数据为0", "The fill target holds no mesh"},
    {"草不能为0", "A fill entry's count cannot be 0"},
    {"草模型不能为空", "A fill entry needs a mesh"},
    {"草mesh数据丢失 检查资源", "A grass mesh is missing: check the resources"},
    {"地形mesh未构建成功", "The ground's mesh was not built"},
    {"实景动画加载失败:{0}, {1}", "A stage cutscene did not load: {0}, {1}"},
    {"请关闭{0}", "Close {0}: another program holds it"},
    {"{0}不存在", "{0} does not exist"},
};

/// The values of `message` where `pattern` has its marks, when the message is the pattern's. Each mark but the last
/// takes as little as lets the words after it follow.
std::optional<std::vector<std::string_view>> Match(std::string_view pattern, std::string_view message) {
  // The pattern is first cut into its fixed words, then the message is walked from the front, each
  // fixed word ending the value before it. The values are views into `message`, so they last only
  // as long as its text does. They come in the order of the marks and the numbers inside the
  // braces are not read, so a pattern has to number its marks from 0, left to right.
  constexpr size_t kNone = std::string_view::npos;
  std::vector<std::string_view> words;  // the pattern's words between its marks, one more than the marks
  for (size_t from = 0;;) {
    const size_t open = pattern.find('{', from);
    const size_t close = open == kNone ? kNone : pattern.find('}', open);
    // A brace that is never closed is no mark: it stays in the last piece as plain text.
    if (close == kNone) {
      words.push_back(pattern.substr(from));
      break;
    }
    words.push_back(pattern.substr(from, open - from));
    // A mark at the very end leaves `from` at the pattern's size, where `substr` still gives an
    // empty piece. So "id{0}" becomes "id" and "", and the number of pieces stays one above the
    // number of marks.
    from = close + 1;
  }
  std::vector<std::string_view> values;
  // Without marks the whole message has to be equal, byte for byte, double spaces and full-width
  // punctuation included. The empty list returned then means a match without values, unlike
  // `nullopt`.
  if (words.size() == 1) return message == words.front() ? std::optional(values) : std::nullopt;
  const std::string_view first = words.front(), last = words.back();
  // The size check keeps the first and last words from sharing characters: with "ab{0}ba", the
  // message "aba" starts and ends rightly but is too short to be a match.
  if (!message.starts_with(first) || !message.ends_with(last) || message.size() < first.size() + last.size()) {
    return std::nullopt;
  }
  // The last value ends here, where the closing words begin.
  const size_t stop = message.size() - last.size();
  size_t at = first.size();
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    // Two marks side by side cannot be told apart.
    const size_t end = words[i].empty() ? kNone : message.find(words[i], at);
    // The search may run into the closing words, so a hit that reaches past `stop` is refused.
    // `kNone` is tested first because adding a size to it would wrap round to a small number.
    if (end == kNone || end + words[i].size() > stop) return std::nullopt;
    values.push_back(message.substr(at, end - at));
    at = end + words[i].size();
  }
  // The last mark takes all that is left, even if it holds text that separated earlier marks. With
  // "{1},{2},{3}", the text "4,5,6,7" gives "4", "5" and "6,7".
  values.push_back(message.substr(at, stop - at));
  return values;
}

// Puts each value where its number stands, so the English may use the marks in another order than
// the message. Target 12, NpcCount 5 and PointCount 3 come in as values 0, 1 and 2, and "({2})
// than monsters (npc_count {1})" becomes "(3) than monsters (npc_count 5)".
std::string Fill(std::string_view words, const std::vector<std::string_view>& values) {
  std::string filled;
  for (size_t i = 0; i < words.size(); ++i) {
    const size_t close = words[i] == '{' ? words.find('}', i) : std::string_view::npos;
    const std::optional<int> index =
        close == std::string_view::npos ? std::nullopt : text::TryParse<int>(words.substr(i + 1, close - i - 1));
    // Braces around something that is no number, or a number without a value, are copied as they
    // are.
    if (index && *index >= 0 && static_cast<size_t>(*index) < values.size()) {
      filled += values[static_cast<size_t>(*index)];
      // The loop's own step then moves past the closing brace. Inserted values are not scanned
      // again, so braces inside a name stay untouched.
      i = close;
    } else {
      filled += words[i];
    }
  }
  return filled;
}

}  // namespace

// The first fitting entry wins, so a broad pattern such as "{0}不存在", which takes any message with
// that ending, has to stand after narrower ones that end alike.
std::string SystemWords::English(std::string_view message) {
  for (const auto& [system, words] : kWords) {
    if (const auto values = Match(system, message)) return Fill(words, *values);
  }
  return {};
}

// Lines are looked up one by one, so a message that itself spans two lines would not be found.
// "数据错误" comes back as that line, then "(The data are wrong)" on a line of its own.
std::string SystemWords::Beside(std::string_view text) {
  std::string both;
  for (const std::string_view line : text::Split(text, '\n')) {
    if (!both.empty()) both += '\n';
    both += line;
    if (const std::string words = English(line); !words.empty()) both += "\n(" + words + ")";
  }
  return both;
}

}  // namespace quorvel
