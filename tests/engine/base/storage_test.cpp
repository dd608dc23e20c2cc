#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/math/random.h"
#include "engine/base/ordered_map.h"
#include "engine/base/ring_buffer.h"
#include "support/corruption.h"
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

/// A process that ends at once; its number names no running process until the system hands it out again.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(Files, OnlyTheTemporariesOfWritersThatAreGoneAreRemoved) {
  const test::TempFolder folder;
  const std::string mine = fmt::format(".{}-1.tmp", ::getpid());
  const std::string mineBefore = fmt::format(".{}-2.tmp", ::getpid());
  const std::string parents = fmt::format(".{}-1.tmp", ::getppid());
  const std::string ended = fmt::format(".{}-7.tmp", EndedProcess());
  const std::vector<std::string> kept = {mine,        parents,        ".x-1.tmp", ".12-.tmp",
                                         "a.1-2.tmp", ended + ".old", "save.tmp"};
  for (const std::string& name : kept) folder.Write(name, "kept");
  folder.Write(ended, "gone");
  folder.Write(mineBefore, "gone");
  // Last changed before this process started, so written by an earlier one of the same number.
  std::filesystem::last_write_time(folder.Path(mineBefore),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

  EXPECT_EQ(files::RemoveLeftTemporaries(folder.Path()), 2);
  std::vector<std::string> expected;
  for (const std::string& name : kept) expected.push_back(folder.Path(name));
  std::ranges::sort(expected);
  EXPECT_EQ(files::ListFiles(folder.Path()), expected);
}

TEST(Files, AWriteKilledHalfWayLeavesTheOldFileAndTheNextRunsWriteRemovesWhatItLeft) {
  const test::TempFolder folder;
  const std::string path = folder.Path("project/stage.bin");
  const pid_t writer = ::fork();
  if (writer == 0) {
    files::WriteText(path, "old");
    files::File file(path, files::File::Mode::Replace);
    const Bytes chunk(1 << 20, 7);
    for (int i = 0; i < 64; ++i) file.Write(chunk);
    ::pause();
    ::_exit(0);
  }
  std::string temporary;
  EXPECT_TRUE(test::WaitFor(
      "a half-written file",
      [&] {
        const std::vector<std::string> found =
            files::IsFolder(folder.Path("project"))
                ? files::ListFiles(folder.Path("project"), files::Depth::Top, fmt::format(".{}-*.tmp", writer))
                : std::vector<std::string>();
        temporary = found.empty() ? "" : found[0];
        return !temporary.empty() && files::Size(temporary) > (1 << 20);
      },
      std::chrono::seconds(60)));
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(files::ReadText(path), "old");
  EXPECT_TRUE(files::IsFile(temporary));

  files::WriteText(path, "new");
  EXPECT_EQ(files::ReadText(path), "new");
  EXPECT_THAT(files::ListFiles(folder.Path("project")), ElementsAre(path));
}

}  // namespace
}  // namespace quorvel
