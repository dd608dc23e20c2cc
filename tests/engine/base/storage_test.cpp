#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/math/random.h"
#include "engine/base/ordered_map.h"
#include "engine/base/ring_buffer.h"
#include "support/corruption.h"
#include "support/planted.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

TEST(OrderedMap, ReusesThePlaceFreedLast) {
  StringMap<int> map{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
  map.Remove("a");
  EXPECT_EQ(map.Take("c"), 3);
  for (const char* key : {"x", "y", "z"}) map.Add(key, 0);
  map.Set("b", 9);
  EXPECT_THAT(map.Keys(), ElementsAre("y", "b", "x", "d", "z"));
  EXPECT_THROW(map.Add("b", 0), KeyFailure);
  EXPECT_THROW(map.At("a"), KeyFailure);
  map.Clear();
  map["q"] = map["p"] = 1;
  EXPECT_THAT(map.Keys(), ElementsAre("p", "q"));
}

TEST(OrderedMap, MayChangeWhileItIsWalked) {
  OrderedMap<int, std::unique_ptr<int>> map;
  map.Add(0, std::make_unique<int>(7));
  int visited = 0;
  for (auto& [key, value] : map) {
    if (key < 100) map.Add(key + 1, std::make_unique<int>(7));
    EXPECT_EQ(*value, 7);
    if (++visited == 50) map.Clear();
  }
  EXPECT_EQ(visited, 50);
}

TEST(OrderedMap, AgreesWithAStandardSet) {
  OrderedSet<int> set;
  std::set<int> model;
  RandomSource random(1);
  for (int i = 0; i < 20000; ++i) {
    const int key = random.Range(0, 500) * 4096;
    if (random.Value() < 0.6f) {
      ASSERT_EQ(set.Add(key), model.insert(key).second);
    } else {
      ASSERT_EQ(set.Remove(key), model.erase(key) == 1);
    }
  }
  EXPECT_EQ(std::set<int>(set.begin(), set.end()), model);
}

TEST(RingBuffer, KeepsOrderAcrossWrapAndGrowth) {
  RingBuffer<int> ring(3);
  ring.PushBack(2);
  ring.PushFront(1);
  for (int i = 3; i <= 20; ++i) ring.PushBack(i);
  EXPECT_EQ(ring.PopBack(), 20);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(ring.PopFront(), i);
  EXPECT_THROW(ring.PopBack(), RangeFailure);
}

TEST(Bytes, ReadWhatWasWrittenAndRefuseTheRest) {
  ByteWriter writer;
  writer.WriteCount(2);
  writer.WriteArray<int16_t>(std::array<int16_t, 2>{-2, 0x0102});
  writer.WriteString(std::string(200, 'x'));
  EXPECT_THAT(Bytes(writer.Data().begin(), writer.Data().begin() + 10),
              ElementsAre(2, 0, 0, 0, 0xFE, 0xFF, 2, 1, 0xC8, 1));
  const auto read = [](ByteView bytes) {
    ByteReader reader(bytes);
    const std::vector<int16_t> numbers = reader.ReadArray<int16_t>(reader.ReadCount(2));
    return std::pair(numbers, reader.ReadString());
  };
  EXPECT_THAT(read(writer.Data()), testing::Pair(ElementsAre(-2, 0x0102), std::string(200, 'x')));
  test::ExpectSurvivesCorruption(writer.Data(), read);
}

TEST(Corruption, CatchesAReaderThatTrustsACount) {
  const auto trusting = [](ByteView bytes) { std::vector<int>(std::min(ByteReader(bytes).Read<int32_t>(), 1)); };
  EXPECT_NONFATAL_FAILURE(test::ExpectSurvivesCorruption(Bytes{1, 0, 0, 0}, trusting), "length_error");
}

TEST(Files, SafeJoinStaysInTheFolder) {
  EXPECT_EQ(files::SafeJoin("/data/", "a\\./b/../..c"), "/data/a/..c");
  for (const char* name : {"..", "a/../../b", "/etc/x", "..\\x", "C:\\x"})
    EXPECT_FALSE(files::TrySafeJoin("/data", name)) << name;
  EXPECT_THROW(files::SafeJoin("/data", std::string("a\0b", 3)), IoFailure);
}

TEST(Files, OwnJoinNeverPassesALinkBelowItsFolder) {
  const test::TempFolder folder;
  const std::string data = folder.Path("data");
  const std::string outside = folder.Write("outside/victim.txt", "mine");
  const auto plant = [&](const std::string& link, const std::string& target) {
    files::CreateFolder(files::Parent(link));
    std::filesystem::create_symlink(target, link);
  };
  plant(data + "/a/lnk", folder.Path("outside"));
  plant(data + "/file", outside);
  for (const char* name : {"a/lnk/victim.txt", "a/lnk", "file", "file/below"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files::OwnJoin(data, name, files::Links::Refuse));
  }
  EXPECT_EQ(files::OwnJoin(data + "/", "a/lnk/victim.txt", files::Links::Remove), data + "/a/lnk/victim.txt");
  EXPECT_EQ(files::OwnJoin(data, "file", files::Links::Remove), data + "/file");
  // The links are gone, and what they led to stays.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data + "/a/lnk")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data + "/file")));
  EXPECT_EQ(files::ReadText(outside), "mine");
  EXPECT_EQ(files::OwnJoin(data, "a/new/x", files::Links::Refuse), data + "/a/new/x");
  EXPECT_FALSE(files::OwnJoin(data, "../outside/victim.txt", files::Links::Remove));
  // The folder itself is the caller's.
  plant(folder.Path("linked"), data);
  EXPECT_EQ(files::OwnJoin(folder.Path("linked"), "a", files::Links::Refuse), folder.Path("linked/a"));
}

TEST(Files, AreReplacedWholeAndListedInOrder) {
  const test::TempFolder folder;
  const std::string path = folder.Write("b/one.txt", "old");
  const files::File opened(path);
  files::WriteText(path, "newer");
  EXPECT_EQ(opened.ReadRange(0, 3), ToBytes("old"));
  EXPECT_THROW(opened.ReadRange(1, INT64_MAX), IoFailure);

  files::Copy(path, path);
  files::Copy(path, folder.Path("c.bin"));
  files::Move(folder.Path("c.bin"), folder.Path("a/two.txt"));
  EXPECT_EQ(files::ReadText(folder.Path("a/two.txt")), "newer");
  EXPECT_THROW(files::WriteText(folder.Path("a"), "over a folder"), IoFailure);
  EXPECT_THROW(files::Read(folder.Path("a")), IoFailure);
  EXPECT_THAT(files::ListFiles(folder.Path(), files::Depth::All), ElementsAre(folder.Path("a/two.txt"), path));
  EXPECT_THAT(files::ListFiles(folder.Path(), files::Depth::All, "o?e.*"), ElementsAre(path));
}

TEST(Files, AReplacingFileTakesItsPlaceOnlyWhenClosed) {
  const test::TempFolder folder;
  const std::string path = folder.Write("kept.txt", "old");
  files::File file(path, files::File::Mode::Replace);
  file.Write(ToBytes("new"));
  EXPECT_EQ(file.Path(), path);
  EXPECT_EQ(file.ReadRange(0, 3), ToBytes("new"));
  EXPECT_EQ(files::ReadText(path), "old");
  file.Close();
  EXPECT_EQ(files::ReadText(path), "new");
  {
    files::File dropped(folder.Path("made.txt"), files::File::Mode::Replace);
    dropped.Write(ToBytes("made"));
  }
  EXPECT_EQ(files::ReadText(folder.Path("made.txt")), "made");
  EXPECT_THROW(([&] {
                 files::File abandoned(path, files::File::Mode::Replace);
                 abandoned.Write(ToBytes("half"));
                 throw std::runtime_error("the rest cannot be made");
               }()),
               std::runtime_error);
  EXPECT_EQ(files::ReadText(path), "new");
  EXPECT_THROW(files::File(folder.Path(), files::File::Mode::Replace), IoFailure);
  EXPECT_THAT(files::ListFiles(folder.Path()), ElementsAre(path, folder.Path("made.txt")));
}

// Another user who may write the folder plants links, files, FIFOs and folders at every name the writer could choose
// for a temporary and at random ones, and swaps each new name that appears for a link of its own, while a root-run
// game saves there again and again: each save is the game's own file, no planted name and no file that a link leads
// to changes, and nothing of the game's is left beside the save.
TEST(Files, NothingPlantedBesideAFileRedirectsOrTakesItsReplacingWrite) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root may plant files as the user nobody (65534), and this test is not root";
  const test::TempFolder folder;
  ::chmod(folder.Path().c_str(), 0755);
  struct Shared {
    const char* name;
    mode_t mode;
    gid_t group;
  };
  // A folder shared by a group passes its group on to what is made in it, and its mode to the folders among them.
  for (const Shared& shared : {Shared{"anyone", 0777, 0}, Shared{"group", 02770, 65534}}) {
    SCOPED_TRACE(shared.name);
    const std::string dir = folder.Path(shared.name);
    files::CreateFolder(dir);
    ASSERT_EQ(::chown(dir.c_str(), 0, shared.group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(dir.c_str(), shared.mode), 0) << std::strerror(errno);
    const std::optional<test::Plants> plants = test::Plants::Make(dir, ::getpid(), 400, shared.mode);
    ASSERT_TRUE(plants) << "the user nobody could not plant its files";
    const std::string path = dir + "/save.bin";
    {
      const test::NameSwapper swapper(dir, ::getpid(), plants->Victim());
      for (int i = 0; i < 60; ++i) {
        const std::string text = fmt::format("save {}", i);
        if (i % 2 == 0) {
          files::WriteText(path, text);
        } else {
          files::File file(path, files::File::Mode::Replace);
          file.Write(AsBytes(text));
          file.Close();
        }
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode) && status.st_uid == 0 && status.st_nlink == 1) << i;
        EXPECT_EQ(files::ReadText(path), text);
      }
    }
    EXPECT_THAT(plants->Changes(), testing::IsEmpty());
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      struct stat status {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
      // The other user may move the game's folder of its own aside, empty; nothing else of the game's stays.
      if (entry.path() != path && status.st_uid == 0) {
        EXPECT_TRUE(entry.path().filename().string().starts_with(test::kMovedAside) && entry.is_directory() &&
                    std::filesystem::is_empty(entry.path()))
            << entry.path() << " is the game's";
      }
    }
  }
}

TEST(Files, AWriteKilledHalfWayLeavesTheOldFileAndNothingElse) {
  const test::TempFolder folder;
  const std::string path = folder.Write("project/stage.bin", "old");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    files::File file(path, files::File::Mode::Replace);
    const Bytes chunk(1 << 20, 7);
    for (int i = 0; i < 16; ++i) file.Write(chunk);
    (void)!::write(ends[1], "w", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ends[1]);
  char written = 0;
  EXPECT_EQ(::read(ends[0], &written, 1), 1);
  ::close(ends[0]);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(files::ReadText(path), "old");
  EXPECT_THAT(files::ListFiles(folder.Path("project")), ElementsAre(path));
}

/// A process that ends at once; its number names no running process until the system hands it out again.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What a writer killed between its two renames leaves, an empty folder of mode 0700 named for it, goes at the first
// replacing write in that folder in a later run; nothing else of such a name does, and no file ever.
TEST(Files, AReplacingWriteRemovesOnlyTheEmptyFoldersThatKilledWritersLeft) {
  const test::TempFolder folder;
  const std::string path = folder.Write("stage.bin", "old");
  const pid_t ended = EndedProcess();
  struct Left {
    std::string name;
    mode_t mode;
    bool holdsFile, goes;
  };
  const Left cases[] = {
      {fmt::format(".{}-1.tmp", ended), 0700, false, true},
      {fmt::format(".{}-2.tmp", ended), 0755, false, false},
      {fmt::format(".{}-3.tmp", ended), 0700, true, false},
      {fmt::format(".{}-4.tmp", ::getppid()), 0700, false, false},
      {fmt::format(".{}-x.tmp", ended), 0700, false, false},
      {fmt::format(".{}-6.tmp", ended), 02700, false, true},
  };
  for (const Left& left : cases) {
    const std::string made = folder.Path(left.name);
    ASSERT_EQ(::mkdir(made.c_str(), left.mode), 0);
    ::chmod(made.c_str(), left.mode);
    if (left.holdsFile) folder.Write(left.name + "/new", "kept");
  }
  const std::string file = folder.Write(fmt::format(".{}-5.tmp", ended), "kept");
  files::WriteText(path, "new");
  EXPECT_EQ(files::ReadText(path), "new");
  for (const Left& left : cases) EXPECT_EQ(files::IsFolder(folder.Path(left.name)), !left.goes) << left.name;
  EXPECT_EQ(files::ReadText(file), "kept");
}

// A file opened through a link to its folder lands in that folder when the folder has moved before the close, as a
// file written in place would; and files named as temporaries, which are not the writer's, are left alone.
TEST(Files, AReplacingWriteLandsInItsFolderWhereverItMovedAndTouchesNoOtherName) {
  const test::TempFolder folder;
  const std::string real = folder.Path("real");
  folder.Write("real/stage.bin", "old");
  const std::vector<std::string> others = {fmt::format(".{}-1.tmp", ::getpid()), ".424242-1.tmp", ".1798816148-3.tmp"};
  for (const std::string& name : others) folder.Write("real/" + name, "kept");
  std::filesystem::create_symlink(real, folder.Path("alias"));
  files::File file(folder.Path("alias/stage.bin"), files::File::Mode::Replace);
  file.Write(ToBytes("new"));
  files::Rename(real, folder.Path("moved"));
  file.Close();
  EXPECT_EQ(files::ReadText(folder.Path("moved/stage.bin")), "new");
  files::WriteText(folder.Path("moved/other.bin"), "other");
  for (const std::string& name : others) EXPECT_EQ(files::ReadText(folder.Path("moved/" + name)), "kept") << name;
  EXPECT_EQ(files::ListFiles(folder.Path("moved")).size(), others.size() + 2);
}

}  // namespace
}  // namespace quorvel
