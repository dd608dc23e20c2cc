/*
 * Checks how paths are tidied and joined, where the game's folders lie on a phone and in the
 * editor, and when folders are created on disk. The location cases change what the answers depend
 * on, namely the platform, the expansion file service or the configuration file, and ask again.
 * Work on disk stays in the fixture's folder, whose "content" part is what "Assets" refers to.
 */
#include <algorithm>

#include "engine/platform/folders.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/editor_paths.h"
#include "foundation/foundation_test.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

using Paths = FoundationTest;

TEST_F(Paths, AreTidied) {
  // A ".." removes the folder before it and is kept when a relative path has none left:
  // "a/../../../b" loses a and keeps two. At a root it is dropped. "..b" is an ordinary name, and
  // "./a/." keeps its outer dots although inner ones go.
  const std::pair<const char*, const char*> cases[] = {{"a\\b//c/./d", "a/b/c/d"},
                                                       {"x/a/../b", "x/b"},
                                                       {"/a/../b", "/b"},
                                                       {"a/../b", "b"},
                                                       {"a/b/..", "a"},
                                                       {"a/b/../", "a"},
                                                       {"a/..", ""},
                                                       {"/a/..", ""},
                                                       {"../a", "../a"},
                                                       {".", ""},
                                                       {"\\", "/"},
                                                       {"./a/.", "./a/."},
                                                       {"a/./", "a/"},
                                                       {"../../a", "../../a"},
                                                       {"a/../../../b", "../../b"},
                                                       {"./../a", "../a"},
                                                       {"a/..b", "a/..b"}};
  for (const auto& [path, tidy] : cases) EXPECT_EQ(PathTools::TrimNormalizePath(path), tidy) << path;
  // Three backslashes leave two slashes: NormalizePath changes separators without fully merging
  // runs of them.
  EXPECT_EQ(PathTools::NormalizePath("a\\\\\\b"), "a//b");
  // With false the pieces are joined as they are, and the backslash inside the first one stays.
  EXPECT_EQ(PathTools::Combine("a\\b", "c", false), "a\\b/c");
  EXPECT_EQ(PathTools::Combine("a\\b", "c"), "a/b/c");
  // A later piece that starts at the root discards what came before it, and its closing slash
  // isn't doubled.
  EXPECT_EQ(PathTools::Combine("a", "/b\\c/", "d"), "/b/c/d");
  EXPECT_EQ(EditorCnHelper::RemoveUpFolder("a\\b/../c"), "a/c");
  EXPECT_EQ(EditorCnHelper::RemoveUpFolder("../../a"), "../../a");
}

TEST_F(Paths, FollowThePhoneLayout) {
  EXPECT_EQ(PathTools::GFXActionCfgPath(), Folders::PersistentData() + "/gamedata/data64");
  EXPECT_EQ(PathTools::BuildinGameDataPath(), Folders::PersistentData() + "/buildin/gamedata");
  EXPECT_EQ(PathTools::ApkPath(), Folders::Package());

  // Without the service there are no expansion files, and no root to change.
  PathTools::ChangeObbRootPath("/own");
  EXPECT_FALSE(PathTools::mainObbPath());
  EXPECT_FALSE(PathTools::subObbPath());

  // Captured by reference below, so assigning it later changes what the service reports.
  std::optional<std::string> delivered;
  PathTools::SetExpansionFileService(
      {[] { return "main.obb"; }, [] { return "patch.obb"; }, [&] { return delivered; }});
  // Having a name isn't enough: until the service reports a delivered file there is no path.
  EXPECT_FALSE(PathTools::mainObbPath());
  delivered = "/obb/main.obb";
  EXPECT_EQ(PathTools::mainObbPath(), delivered);
  PathTools::ChangeObbRootPath("/own");
  // Under a root of its own the path is built from the root and the file's name, and the delivered
  // path is no longer used until the root is cleared.
  EXPECT_EQ(PathTools::subObbPath(), "/own/patch.obb");
  PathTools::ClearObbRootPath();
  EXPECT_EQ(PathTools::mainObbPath(), delivered);
}

TEST_F(Paths, FollowTheEditorsConfiguration) {
  Folders::SetPlatform(PlatformKind::LinuxPlayer);
  // This platform has no known game data folder, which is an error and not an empty path.
  EXPECT_THROW(PathTools::GameDataPath(), Failure);
  Folders::SetPlatform(PlatformKind::WindowsEditor);
  // Doubled braces are literal ones for fmt, so the file reads {"res": "<folder>"}. It must exist
  // before the first path is asked for in the editor.
  folder.Write("content/pathname.json", fmt::format(R"({{"res": "{}"}})", folder.Path("res")));
  EXPECT_EQ(PathTools::GameDataPath(), folder.Path("res/resource/win/gamedata"));
  EXPECT_EQ(PathTools::BuildinGameDataPath(), PathTools::GameDataPath());
  // The configuration has no entry besides res, and this path is then empty instead of failing.
  EXPECT_EQ(PathTools::RootArtPath(), "");

  for (const char* name : {"npc_7.json", "npc_12.json", "notes.txt"})
    folder.Write(std::string("res/resource/develop/common/data/npc/") + name, "{}");
  std::vector<std::string> ids;
  EditorCnHelper::GetIDSbyTemplateName("npc", ids);
  // An id is the part between the underscore and the extension. The ids are sorted as text, so 12
  // comes before 7, and notes.txt is left out.
  EXPECT_THAT(ids, testing::ElementsAre("12", "7"));
}

TEST_F(Paths, AnAssetsFolderIsMadeOnlyForAHost) {
  // No host has set the hook yet, so the call leaves no folder behind.
  EditorAdapter::CreateAsset(nullptr, "Assets/a/b/c.asset");
  EXPECT_FALSE(files::IsFolder(folder.Path("content/a")));
  bool hadFolder = false;
  // Looks for the folder from inside the hook, which shows that it is made before the host is
  // asked to create the asset.
  EditorAdapter::Hooks()._createAsset = [&](EditorAdapter::Target, std::string_view) {
    hadFolder = files::IsFolder(folder.Path("content/a/b"));
  };
  EditorAdapter::CreateAsset(nullptr, "Assets/a/b/c.asset");
  EXPECT_TRUE(hadFolder);

  // Makes the folders leading to the file; z.txt itself becomes neither a file nor a folder.
  EditorCnHelper::MakeFolder(folder.Path("x/y/z.txt"));
  EXPECT_THAT(files::ListFolders(folder.Path("x"), files::Depth::All), testing::ElementsAre(folder.Path("x/y")));

  // A file where a folder should be: the failure is logged as it is, not thrown.
  folder.Write("blocker", "");
  EXPECT_NO_THROW(EditorCnHelper::MakeFolder(folder.Path("blocker/z.txt")));
  const std::vector<LogEntry> entries = log.Entries();
  // Checks both ends of the message, since the text between them comes from the system.
  EXPECT_TRUE(std::ranges::any_of(entries, [&](const LogEntry& entry) {
    return entry.message.starts_with("Util::MakeFolder hit ExceException ") &&
           entry.message.ends_with(", " + folder.Path("blocker"));
  }));
  EXPECT_EQ(log.TakeErrors("Util::MakeFolder hit ExceException"), 1);
}

}  // namespace
}  // namespace quorvel
