/*
 * Covers the tools that write memory and resource use to files: a recorder of resource requests, a
 * listing of loaded resources and a reporter that runs at intervals. Each is a component, so it
 * works for as long as its scene object lives, and the tests destroy the recorder and the reporter
 * themselves. Files land in the working folder or the persistent data folder.
 */
#include "debug/profiling/memory_reports.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/scene/scene_object.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using MemoryReportsTest = test::GameTest;

TEST(MemoryReportFormTest, ItemsColonsAndCommasBecomeTabs) {
  // The separator between items and each colon turn into tabs, while the outermost braces stay.
  EXPECT_EQ(OutputMemory::Tabbed("{a:1},{b:2}"), "{a\t1\tb\t2}");
}

TEST_F(MemoryReportsTest, TheRecorderCountsTemplateRequestsAndWritesAPreloadTable) {
  Boot();
  const auto recorder = SceneObject::Create("recorder")->AddComponent<ResRecorder>();
  Step();
  // A request may come back empty. One that does not is disposed of at once, as the recorder needs
  // only the asking.
  auto request = [](std::string_view name) {
    if (const Ref<ResourceRequest2> made = ResourceManager2::Instance().LoadResource(name)) made->Dispose();
  };
  for (int i = 0; i < 3; ++i) request("a.prefab");
  request("b.png");
  request("b.png");
  for (int i = 0; i < 25; ++i) request("c.prefab");
  // Each name gets one entry, in the order of its first request. A file that is not a prefab is
  // listed, but its count stays at 0.
  ASSERT_EQ(recorder->resList.size(), 3u);
  EXPECT_EQ(recorder->resList[0].count, 3);
  EXPECT_EQ(recorder->resList[1].count, 0);
  const std::string name = recorder->Save();
  EXPECT_EQ(name, "StagePreload_-1.txt");
  const std::string table = files::ReadText(name);
  EXPECT_TRUE(table.starts_with("[-1] = {\n\tassets = {\n\t\t{\n\t\t\tresName = \"a.prefab\",\n\t\t\tcount = 3,\n"));
  // The 25 requests for this prefab are written as 10, the most the table gives here, while the 3
  // for a.prefab stand as they are.
  EXPECT_TRUE(text::Contains(table, "\"c.prefab\",\n\t\t\tcount = 10,\n"));
  EXPECT_TRUE(table.ends_with("\t},\n},\n"));
  EXPECT_TRUE(log.Contains(LogKind::Info, "============资源保存在 StagePreload_-1.txt"));
  EXPECT_TRUE(log.Contains("StagePreload_-1.txt is in " + std::filesystem::current_path().string()));
  files::Remove(name);

  // Requests must go on working once the recorder that listened to them is gone.
  DestroyNow(recorder->GetSceneObject());
  request("d.prefab");
  log.TakeErrors();
}

TEST_F(MemoryReportsTest, ListingsAreAppendedAndTheReporterKeepsItsPeriod) {
  Boot();
  const auto listing = SceneObject::Create("listing")->AddComponent<DebugResource>();
  listing->Print();
  listing->Print();
  EXPECT_TRUE(files::IsFile(files::Join(Folders::PersistentData(), "debugresoruce-asset.txt")));
  EXPECT_TRUE(files::IsFile(files::Join(Folders::PersistentData(), "debugresoruce-bundle.txt")));

  // The switch is set only: scripts turn it on but cannot read it.
  EXPECT_FALSE(Lua<bool>(R"(
    Framework.OutputMemory.ENABLE = true
    return (pcall(function() return Framework.OutputMemory.ENABLE end)))"));
  Step();
  const auto reporter = SceneObject::Find("OutputMemory")->GetComponent<OutputMemory>();
  ASSERT_TRUE(reporter);
  // Sixty-one seconds hold exactly two outputs, yet the message that names the file is logged
  // once.
  StepSeconds(61);
  EXPECT_EQ(reporter->outputCount, 2);
  EXPECT_TRUE(files::IsFile(reporter->path));
  DestroyNow(reporter->GetSceneObject());
  EXPECT_EQ(log.TakeErrors("==日志输出到"), 1);
}

}  // namespace
}  // namespace quorvel
