/*
 * Checks how the template loading tool finds, filters, requests and places prefabs. Names come
 * from a resource mapping file or from the packed assets of an installed game; Collect narrows
 * them by the filter text into loadNames, and LoadTemplates requests a range of that list. The
 * files have to be in place before the names are asked for.
 */
#include "debug/panels/gm_tool_load_res.h"
#include "engine/base/files.h"
#include "engine/scene/scene_object.h"
#include "foundation/path_tools.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

class GMToolTest : public test::GameTest {
 protected:
  // Puts the names into a single pack entry, in the order given. They are quoted but not escaped,
  // so they must hold no quotes or backslashes.
  void WriteMapping(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "\"" : ",\"") + name + "\"";
    files::WriteText(files::Join(PathTools::GameDataPath(), "asset/merged_res_mapping.json"),
                     R"({"items":[{"packName":"p","resourceNames":[)" + list + "]}]}");
  }
};

TEST_F(GMToolTest, ListsTemplatesButThoseOfTheUIAndTheStages) {
  Boot();
  // With no mapping to read, the list is empty and one error is logged, which is taken here.
  files::Remove(files::Join(PathTools::BuildinGameDataPath(), "asset/merged_res_mapping.json"));
  EXPECT_TRUE(GMTool_LoadRes::GetAllAssets().empty());
  EXPECT_EQ(log.TakeErrors(), 1);
  // Only the npc prefabs may remain, in the order of the file. The .mat falls out by its ending,
  // textures/ by its folder, and prefab/uiish.prefab goes too although it is not inside
  // prefab/ui/.
  WriteMapping({"prefab/npc/abc.prefab", "prefab/ui/menu.prefab", "prefab/stage/s.prefab", "prefab/uiish.prefab",
                "prefab/npc/abc.mat", "textures/abc.prefab", "prefab/npc/xabcx.prefab", "prefab/npc/other.prefab"});
  EXPECT_EQ(GMTool_LoadRes::GetAllAssets(),
            (std::vector<std::string>{"prefab/npc/abc.prefab", "prefab/npc/xabcx.prefab", "prefab/npc/other.prefab"}));

  const auto tool = SceneObject::Create("tool")->AddComponent<GMTool_LoadRes>();
  Step();
  tool->filterStr = "abc";
  // The filter matches anywhere in the name, so xabcx counts as well as abc, and loadEnd follows
  // the number found. An empty filter lets all three through.
  tool->Collect();
  EXPECT_EQ(tool->loadNames.size(), 2u);
  EXPECT_EQ(tool->loadEnd, 2);
  tool->filterStr = "";
  tool->Collect();
  EXPECT_EQ(tool->loadNames.size(), 3u);
}

TEST_F(GMToolTest, AnInstalledGameListsItsPackedTemplates) {
  folder.Write("source/assets/prefab/npc/guard.prefab", "{}");
  folder.Write("source/assets/prefab/ui/menu.prefab", "{}");
  Boot();
  EXPECT_EQ(GMTool_LoadRes::GetAllAssets(), std::vector<std::string>{"prefab/npc/guard.prefab"});
}

TEST_F(GMToolTest, RequestsTheRangeThatLiesInTheListAndPlacesItInRowsOfTen) {
  Boot();
  const auto tool = SceneObject::Create("tool")->AddComponent<GMTool_LoadRes>();
  for (int i = 0; i < 25; ++i) tool->loadNames.push_back("prefab/missing" + std::to_string(i) + ".prefab");
  tool->LoadTemplates(&tool->loadNames, 5, 5);
  EXPECT_TRUE(tool->loadTemplateList.empty());
  // The list has 25 names, so a range of 20 to 30 is cut to indices 20 to 24, five requests. The
  // equal bounds above make an empty range.
  tool->LoadTemplates(&tool->loadNames, 20, 30);
  EXPECT_EQ(tool->loadTemplateList.size(), 5u);
  tool->UnloadTemplates();
  EXPECT_TRUE(tool->loadTemplateList.empty());
  tool->basePos = {1, 2, 3};
  // Index 13 is column 3 of the second row: x is 1 + 12 and z is 3 + 5.2, both counted from
  // basePos.
  EXPECT_EQ(tool->PlaceOf(13), Vec3(13, 2, 3 + 5.2f));
  log.TakeErrors();
}

TEST_F(GMToolTest, AnyValueGivenToCreateMakesATool) {
  Boot();
  const auto count = [] { return EngineObject::AllOf<GMTool_LoadRes>().size(); };
  const size_t before = count();
  // Create is assigned to, not called, and the assignment itself makes the tool. Even false and
  // nil count, so six values give six tools.
  for (const std::string value : {"true", "false", "1", "'x'", "nil", "{}"}) {
    EXPECT_NO_THROW(Lua("GMTool_LoadRes.Create = " + value)) << value;
  }
  EXPECT_EQ(count(), before + 6);
  EXPECT_TRUE(SceneObject::Find("GMTool_LoadRes"));
}

}  // namespace
}  // namespace quorvel
