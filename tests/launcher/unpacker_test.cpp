/*
 * Builds zip archives in a scratch folder, unpacks them on the calling thread or with workers, and
 * compares the files on disk with what went in. An Unpacker keeps its progress and its last error
 * between calls: calling it again after a failure resumes, and Reset makes it start over, which
 * the loops that reuse one depend on. EntryWriter is also driven directly, one piece at a time.
 * The folder copy is a routine, so its test has to step frames until a flag is set.
 */
#include "launcher/unpack/unpacker.h"

#include "core/routine_manager.h"
#include "engine/base/system_failure.h"
#include "launcher/states/states.h"
#include "launcher/unpack/entry_writer.h"
#include "launcher_test.h"

namespace quorvel {
namespace {

using UnpackerTest = test::CoreTest;
using FolderCopyTest = test::GameTest;

// The paths are taken by value so that the coroutine owns them while it is suspended. `done` is a
// reference, so the caller's flag must outlive the routine; it is set only after the whole copy
// has finished.
Routine CopyThenNote(std::string from, std::string to, bool& done) {
  co_await UnpackPatchObbState::DirCopy(std::move(from), std::move(to));
  done = true;
}

TEST_F(UnpackerTest, WorkersMapPrefixesAndResumeAfterAFailure) {
  // A folder entry, a name that no prefix maps, an empty file and a file that spans three pieces.
  std::vector<std::pair<std::string, std::string>> entries{
      {"a/", ""}, {"other", "x"}, {"a/empty", ""}, {"a/a/large", std::string(2 * EntryWriter::kPieceSize + 5, 'x')}};
  for (int i = 0; i < 200; ++i) entries.emplace_back(fmt::format("a/{}/file", i), std::to_string(i));
  // Taken before the small entries, though it lies after the one that fails.
  entries.emplace_back("a/z/large", std::string(EntryWriter::kPieceSize + 7, 'z'));
  Unpacker unpacker(test::WriteArchive(folder.Path("in.zip"), entries));
  // Names such as a/100/file match both prefixes. The `a/` mapping is expected to win, so nothing
  // may land in never/.
  const UnpackPrefixes prefixes{{"a/", folder.Path("out/")}, {"a/1", folder.Path("never/")}};
  const std::string obstacle = folder.Write("out/100", "a file where a folder must go");

  EXPECT_EQ(unpacker.UnpackWithMultiThreads("", prefixes, 4), UnpackResult::ExceptionThrowed);
  EXPECT_THAT(unpacker.Error(), testing::HasSubstr("a/100/file"));
  // Four entries precede the numbered ones, so a/100/file has index 4 + 100 = 104. A higher index
  // would make the next call skip the failed entry; a lower one is fine, as workers may have left
  // earlier entries unfinished.
  EXPECT_LE(unpacker.ErrorIndex, 104);
  files::Remove(obstacle);
  // No Reset comes before this call, so it continues from the failure. A count of zero workers
  // must still finish the job.
  EXPECT_EQ(unpacker.UnpackWithMultiThreads("", prefixes, 0), UnpackResult::None);
  EXPECT_EQ(unpacker.HandledCount, unpacker.TotalCount());
  // a/empty, the two large files and the 200 numbered ones make 203; the folder entry and the
  // unmapped `other` add none.
  EXPECT_EQ(files::ListFiles(folder.Path("out"), files::Depth::All).size(), 203);
  EXPECT_EQ(files::ReadText(folder.Path("out/100/file")), "100");
  EXPECT_EQ(files::ReadText(folder.Path("out/a/large")), entries[3].second);
  EXPECT_EQ(files::ReadText(folder.Path("out/z/large")), entries.back().second);
}

TEST_F(UnpackerTest, ALargeEntryIsWrittenWholeOrInPiecesAlikeAndADamagedOrUnfinishedOneKeepsNoName) {
  // Every byte differs from its neighbours, so that a piece out of place shows.
  std::string large(2 * EntryWriter::kPieceSize + 3, '\0');
  // i * 7 alone repeats every 256 bytes, which could hide swapped pieces. i / 251 shifts the
  // pattern: byte 0 is 0, while byte 256 is 1792 + 1, which is 1 modulo 256.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
  const std::string archive = test::WriteArchive(folder.Path("in.zip"), {{"large", large}});
  const ZipReader reader(archive);
  Bytes buffer;
  for (const uint64_t wholeUpTo : {uint64_t{EntryWriter::kPieceSize}, ZipReader::kMostInMemory}) {
    const std::string out = folder.Path(fmt::format("out/{}", wholeUpTo));
    int pieces = 0;
    for (EntryWriter writer(reader, 0, out, buffer, nullptr, wholeUpTo); !writer.IsDone(); ++pieces)
      writer.WritePiece();
    // The length spans three pieces, yet four calls are expected, because IsDone turns true only
    // after one more step.
    EXPECT_EQ(pieces, wholeUpTo == ZipReader::kMostInMemory ? 1 : 4) << wholeUpTo;
    EXPECT_EQ(files::ReadText(out), large) << wholeUpTo;
  }
  // A writer that stops on its way, as an unpack left between two frames does, keeps the old file and leaves nothing
  // beside it.
  const std::string kept = folder.Write("stopped/large", "old");
  {
    EntryWriter writer(reader, 0, kept, buffer);
    writer.WritePiece();
    // Guards the checks below: had the entry been written in one step, they would say nothing
    // about an interrupted writer.
    ASSERT_FALSE(writer.IsDone());
  }
  EXPECT_EQ(files::ReadText(kept), "old");
  EXPECT_THAT(files::ListFiles(folder.Path("stopped")), testing::ElementsAre(kept));

  Bytes damaged = files::Read(archive);
  // With a single big entry, the middle byte lies in that entry's data, not in the zip's
  // directory, so the archive still opens and the failure names the entry.
  damaged[damaged.size() / 2] ^= 0xFF;
  files::Write(folder.Path("damaged.zip"), damaged);
  Unpacker unpacker(folder.Path("damaged.zip"));
  EXPECT_EQ(unpacker.UnpackWithMultiThreads(folder.Path("again"), nullptr, 2), UnpackResult::ExceptionThrowed);
  EXPECT_THAT(unpacker.Error(), testing::HasSubstr("large"));
  EXPECT_FALSE(files::IsFile(folder.Path("again/large")));
}

TEST_F(UnpackerTest, AFolderRemovedWhileUnpackingIsMadeAgain) {
  Unpacker unpacker(
      test::WriteArchive(folder.Path("in.zip"), {{"a/1", "1"}, {"b/1", "b"}, {"a/b/2", "2"}, {"a/3", "3"}}));
  const std::string out = folder.Path("out");
  const auto removingFolders = [&](std::string_view name) {
    // Runs as each name is mapped, before that entry is written. Mapping a/b/2 deletes a/1, and
    // mapping a/3 deletes a/b/2, so only a/3 and b/1 remain. An unpacker that trusted its memory
    // of folders already made would fail here.
    if (name != "a/1" && name != "b/1") files::RemoveFolder(out + "/a");
    return std::string(name);
  };
  // One worker at most, since several could map and write entries in an order that changes the
  // result.
  for (const int threads : {0, 1}) {
    EXPECT_EQ(threads == 0 ? unpacker.Unpack(out, removingFolders)
                           : unpacker.UnpackWithMultiThreads(out, removingFolders, threads),
              UnpackResult::None)
        << unpacker.Error();
    EXPECT_EQ(files::ReadText(out + "/a/3"), "3");
    EXPECT_EQ(files::ReadText(out + "/b/1"), "b");
    EXPECT_THAT(files::ListFiles(out, files::Depth::All), testing::SizeIs(2));
    unpacker.Reset();
  }
}

TEST_F(UnpackerTest, NamesThatLeaveTheirFolderAreRefused) {
  const std::string outside = folder.Path("planted");
  // Joined to out/, the first two names climb to `planted` beside it: x\..\..\planted enters x,
  // returns to out, then leaves it. The third is an absolute path. With the prefix `a/` stripped,
  // the mapped case must refuse the same remainders.
  for (const std::string& name : {std::string("../planted"), std::string("x\\..\\..\\planted"), outside}) {
    Unpacker plain(test::WriteArchive(folder.Path("in.zip"), {{name, "x"}}));
    EXPECT_EQ(plain.Unpack(folder.Path("out")), UnpackResult::ExceptionThrowed) << name;
    Unpacker mapped(test::WriteArchive(folder.Path("in.zip"), {{"a/" + name, "x"}}));
    EXPECT_EQ(mapped.UnpackWithMultiThreads("", UnpackPrefixes{{"a/", folder.Path("out/")}}, 2),
              UnpackResult::ExceptionThrowed)
        << name;
    EXPECT_FALSE(files::IsFile(outside));
  }
}

TEST_F(UnpackerTest, ALinkInTheOutputIsReplaced) {
  const std::string victim = folder.Write("outside/victim", "mine");
  const std::string out = folder.Path("out");
  files::CreateFolder(out);
  Unpacker unpacker(test::WriteArchive(folder.Path("in.zip"), {{"a/lnk/victim", "x"}, {"a/file", "y"}}));
  for (const int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    // Removes the links themselves without following them, so the victim survives. They are
    // planted anew in each pass because a successful unpack replaces them.
    std::filesystem::remove_all(out);
    files::CreateFolder(out);
    std::filesystem::create_symlink(folder.Path("outside"), out + "/lnk");
    std::filesystem::create_symlink(victim, out + "/file");
    // A side file opened under this name must not write through to the victim either.
    std::filesystem::create_symlink(victim, out + "/file.tmp");
    const UnpackPrefixes prefixes{{"a/", out + "/"}};
    EXPECT_EQ(threads == 0 ? unpacker.Unpack("", prefixes) : unpacker.UnpackWithMultiThreads("", prefixes, threads),
              UnpackResult::None)
        << unpacker.Error();
    EXPECT_EQ(files::ReadText(victim), "mine");
    EXPECT_EQ(files::ReadText(out + "/lnk/victim"), "x");
    EXPECT_EQ(files::ReadText(out + "/file"), "y");
    EXPECT_FALSE(std::filesystem::is_symlink(out + "/lnk"));
    unpacker.Reset();
  }
}

TEST_F(UnpackerTest, OnlyDeniedAccessCallsForTheMainThread) {
  Unpacker unpacker(test::WriteArchive(folder.Path("in.zip"), {{"file", "x"}}));
  for (const int code : {EACCES, ENOSPC}) {
    // The name callback throws in place of a failing file operation. The error is judged by its
    // text alone, so the code must survive in the message, and the second run's error must replace
    // the first.
    unpacker.Unpack(folder.Path("out"),
                    [code](std::string_view) -> std::string { throw SystemFailure("refused", code); });
    EXPECT_EQ(ExpansionUnpackState::IsErrorNeedToSwitchToMainThread(unpacker.Error()), code == EACCES);
  }
}

TEST_F(UnpackerTest, TheTextOfTheLastMatchingEntryIsRead) {
  Unpacker unpacker(test::WriteArchive(folder.Path("in.zip"), {{"v", "first"}, {"v2", "last"}, {"w", "other"}}));
  // The lookup is not by exact name: `v` matches both v and v2, and the later entry wins.
  EXPECT_EQ(unpacker.GetTextInFile("v"), "last");
  unpacker.Reset();
  EXPECT_EQ(unpacker.GetTextInFile("missing"), std::nullopt);
}

TEST_F(FolderCopyTest, ATreeIsCopiedOverAnotherAndLeavesNoSource) {
  folder.Write("from/a", "a");
  folder.Write("from/sub/deeper/b", "b");
  folder.Write("to/a", "old");
  folder.Write("to/kept", "kept");
  // The second pass has no source folder: the routine must still complete and leave what the first
  // pass copied untouched.
  for (const char* source : {"from", "absent"}) {
    bool done = false;
    RoutineManager::CreateRoutine(CopyThenNote(folder.Path(source), folder.Path("to"), done));
    // The bound on frames turns a copy that never ends into a failed check instead of a hang.
    for (int frame = 0; frame < 10 && !done; ++frame) Step();
    EXPECT_TRUE(done) << source;
  }
  EXPECT_EQ(files::ReadText(folder.Path("to/a")), "a");
  EXPECT_EQ(files::ReadText(folder.Path("to/sub/deeper/b")), "b");
  EXPECT_EQ(files::ReadText(folder.Path("to/kept")), "kept");
  EXPECT_FALSE(files::IsFolder(folder.Path("from")));
}

}  // namespace
}  // namespace quorvel
