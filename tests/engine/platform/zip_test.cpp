/*
 * Checks the zip writer and reader against each other, against the `zip` and `unzip` programs, and
 * against damaged or misleading archives. The fixture writes one archive with a known set of
 * entries, and tests read it back both whole and as a stream, since the two ways must agree. A
 * writer replaces the archive at its path only on `Finish`, so readers opened before that keep
 * working on the old one.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <numeric>
#include <optional>
#include <random>

#include "engine/base/failure.h"
#include "engine/base/thread_pool.h"
#include "engine/platform/zip_reader.h"
#include "engine/platform/zip_writer.h"
#include "support/corruption.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

/// Bytes drawn from `variety` values: few deflate well, 256 not at all.
Bytes Noise(size_t size, unsigned variety) {
  // Seeded from the size alone, so the same size and variety give the same bytes in any run.
  std::minstd_rand random(size + 1);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = (random() >> 8) % variety;
  return bytes;
}

Bytes ReadInPieces(const ZipReader& archive, size_t index, size_t pieceSize = 5000) {
  ZipEntryStream stream = archive.Open(index);
  // `Read` returns how many bytes it put at the front of `piece`, and 0 at the end. Only that many
  // are appended, because the rest of the buffer may still hold bytes of the piece before.
  Bytes whole, piece(pieceSize);
  while (const size_t count = stream.Read(piece)) whole.insert(whole.end(), piece.begin(), piece.begin() + count);
  return whole;
}

class ZipTest : public testing::Test {
 protected:
  ZipTest() {
    ZipWriter writer(path);
    for (const auto& [name, bytes] : contents) writer.Add(name, bytes, 9);
    writer.Finish();
  }

  // Runs the command in the temporary folder through a shell, which the pipes and redirections
  // below need. True means that it exited with 0.
  bool Run(const std::string& command) { return std::system(("cd " + folder.Path() + " && " + command).c_str()) == 0; }

  // Looks entries up by name because the zip programs choose their own order. A failed `ASSERT_GE`
  // leaves only this function, not the test that called it.
  void ExpectContents(const ZipReader& archive) {
    for (const auto& [name, bytes] : contents) {
      const int32_t index = archive.Find(name);
      ASSERT_GE(index, 0) << name;
      EXPECT_TRUE(archive.Read(index) == bytes) << name;
      EXPECT_TRUE(ReadInPieces(archive, index) == bytes) << name;
    }
  }

  // Must be declared before `path`, which is made from it; both are ready before the constructor
  // writes the archive.
  test::TempFolder folder;
  const std::string path = folder.Path("a.zip");
  const std::map<std::string, Bytes> contents = {
      {"empty", {}}, {"one", {7}}, {"a/text", Noise(900'000, 4)}, {"a/noise", Noise(3000, 256)}};
};

TEST_F(ZipTest, ArchivesPassBothWaysBetweenUsAndTheZipPrograms) {
  ExpectContents(ZipReader(path));
  EXPECT_EQ(ZipReader(path).Find("A/text"), -1);
  // The 900,000 bytes of `a/text` take four values, two bits each, so about 225,000 bytes are
  // enough for them. Staying below 400,000 shows that they were really deflated.
  EXPECT_LT(files::Size(path), 400'000);
  ASSERT_TRUE(Run("unzip -q a.zip -d out"));
  // Plain, stored, zip64, written to a pipe (sizes follow the data), and with a comment.
  for (const char* command : {"zip -qr ../b.zip .", "zip -qr0 ../b.zip .", "zip -qr -fz ../b.zip .",
                              "zip -qr - . | cat > ../b.zip", "echo note | zip -qrz ../b.zip ."}) {
    SCOPED_TRACE(command);
    // `zip` adds to an archive that already exists, so the one from the round before has to be
    // removed first.
    ASSERT_TRUE(Run(std::string("rm -f b.zip && cd out && ") + command));
    ExpectContents(ZipReader(folder.Path("b.zip")));
  }
}

TEST_F(ZipTest, ThreadsReadOneArchiveAtOnce) {
  const ZipReader archive(path);
  // Eight rounds on four threads share one reader, so reading must not depend on a position or
  // buffer that another thread can move.
  ThreadPool(4).ForEach(8, [&](size_t) { ExpectContents(archive); });
}

TEST_F(ZipTest, AnArchiveIsReplacedOnlyWhenItsWriterFinishes) {
  const ZipReader before(path);
  // This writer is destroyed at the end of the statement without `Finish`. The old archive must
  // remain as it was, and the count of one file shows that no partial file is left beside it.
  ZipWriter(path).Add("lost", "text");
  ExpectContents(ZipReader(path));
  EXPECT_EQ(files::ListFiles(folder.Path()).size(), 1u);

  ZipWriter writer(path);
  writer.Add("added", "text");
  // Copies from the very archive that is being replaced, which works because the path is not
  // touched until `Finish`.
  for (size_t index = 0; index < before.Entries().size(); ++index) writer.Copy(before, index);
  writer.Finish();
  ExpectContents(ZipReader(path));
  // Entries keep the order in which they were written, and `added` came before the copies.
  EXPECT_EQ(ZipReader(path).Find("added"), 0);
}

TEST_F(ZipTest, MoreEntriesThanSixteenBitsCount) {
  ZipWriter writer(path);
  // The plain zip format counts entries in 16 bits, up to 65,535, so 66,000 of them need the zip64
  // records.
  for (int i = 0; i < 66'000; ++i) writer.Add(std::to_string(i), "");
  writer.Finish();
  EXPECT_EQ(ZipReader(path).Find("65999"), 65'999);
  EXPECT_TRUE(Run("unzip -tqq a.zip"));
}

TEST_F(ZipTest, AnEntryThatStatesGigabytesIsNeverReadIntoMemory) {
  // Deflate packs a gigabyte of zeros into a megabyte, so the stated size of a small archive can be honest.
  constexpr uint64_t kStated = 3ull << 29;
  ZipWriter writer(path);
  // States 1,610,612,736 bytes over 1,610,612 packed ones, a ratio near 1000 that deflate can
  // reach, so the ratio alone does not give the entry away. Method 8 is deflate.
  writer.Add("bomb", ZipPayload{Bytes(kStated / 1000), kStated, 0, 8});
  writer.Add("small", Noise(ZipReader::kMostInMemory / 1000, 256), 0);
  writer.Finish();
  const ZipReader archive(path);
  rusage before;
  ::getrusage(RUSAGE_SELF, &before);
  EXPECT_THROW(archive.Read(0), RangeFailure);
  Bytes piece(1000);
  // The zeros are no valid deflate stream: they begin a stored block whose length 0 lacks its
  // required complement. Opening the entry as a stream is allowed, and the first read fails.
  EXPECT_THROW(archive.Open(0).Read(piece), FormatFailure);
  rusage after;
  ::getrusage(RUSAGE_SELF, &after);
  // Linux gives the peak in kilobytes, so the limit is 64 megabytes. A peak never falls, so memory
  // taken and freed again would show too.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
  EXPECT_EQ(archive.Read(1).size(), ZipReader::kMostInMemory / 1000);
}

/// Small entries come from a window read ahead when they are read in the pack's order.
TEST_F(ZipTest, SmallEntriesReadRightInAnyOrderAndFromAPackThatChanges) {
  std::vector<Bytes> entries;
  // Appends to the shared `entries`: the first pack fills 0 to 299 and the second 300 to 599,
  // hence the `300 + index` below. Sizes depend on `i` alone and run from 500 to at most 4499.
  const auto write = [&](const std::string& at, unsigned variety) {
    ZipWriter writer(at);
    for (size_t i = 0; i < 300; ++i) {
      entries.push_back(Noise(500 + i * 37 % 4000, variety));
      writer.Add(std::to_string(i), entries.back());
    }
    writer.Finish();
  };
  write(path, 5);
  const std::string other = folder.Path("b.zip");
  write(other, 7);
  std::vector<size_t> order(300);
  std::iota(order.begin(), order.end(), 0);
  std::vector<size_t> reversed(order.rbegin(), order.rend()), shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::minstd_rand(3));
  {
    const ZipReader first(path), second(other);
    // Reading a pack forwards, backwards and shuffled makes the window hit, miss and move. The
    // last loop alternates between two readers, where a window mistaken for the other pack's would
    // give wrong bytes.
    for (const std::vector<size_t>& indices : {order, reversed, shuffled, order}) {
      for (const size_t index : indices) ASSERT_EQ(first.Read(index), entries[index]) << index;
      for (const size_t index : indices) ASSERT_EQ(second.Read(index), entries[300 + index]) << index;
      for (const size_t index : indices) {
        ASSERT_EQ(first.Read(index), entries[index]) << index;
        ASSERT_EQ(second.Read(index), entries[300 + index]) << index;
      }
    }
  }
  // A reader in the place of one that read another pack, whose entries lie at the same offsets.
  std::optional<ZipReader> reader(std::in_place, other);
  for (size_t index = 0; index < 10; ++index) ASSERT_EQ(reader->Read(index), entries[300 + index]);
  // `emplace` builds the new reader in the storage of the old one, so the address cannot tell
  // whose bytes a window holds.
  reader.emplace(path);
  for (size_t index = 5; index < 300; ++index) ASSERT_EQ(reader->Read(index), entries[index]) << index;
  for (size_t index = 0; index < 5; ++index) ASSERT_EQ(reader->Read(index), entries[index]) << index;

  // Grown, then cut short under the open reader: an entry reads right or fails, and none past the cut reads once the
  // window has moved on.
  files::Append(path, Noise(100'000, 256));
  for (size_t index = 0; index < 300; ++index) ASSERT_EQ(reader->Read(index), entries[index]) << index;
  // Entry 150 begins at the cut, so entries 0 to 149 lie before it and must still read right.
  const uint64_t cut = reader->Entries()[150].offset;
  files::File(path, files::File::Mode::Update).Resize(static_cast<int64_t>(cut));
  for (const std::vector<size_t>& indices : {order, shuffled}) {
    for (const size_t index : indices) {
      try {
        EXPECT_EQ(reader->Read(index), entries[index]) << index;
      } catch (const FormatFailure&) {
        EXPECT_GE(reader->Entries()[index].offset, cut) << index;
      }
    }
  }
  for (size_t index = 150; index < 300; ++index) EXPECT_THROW(reader->Read(index), FormatFailure) << index;
}

TEST_F(ZipTest, DamageNeverGivesWrongBytes) {
  const Bytes entries[] = {Noise(200, 3), Noise(40, 256)};
  ZipWriter writer(path);
  for (const Bytes& bytes : entries) writer.Add(std::to_string(bytes.size()), bytes);
  writer.Finish();
  for (const bool whole : {true, false}) {
    test::ExpectSurvivesCorruption(files::Read(path), [&](ByteView bytes) {
      const ZipReader archive(folder.Write("damaged.zip", bytes));
      for (size_t index = 0; index < archive.Entries().size(); ++index) {
        // The 200-byte entry takes four pieces, 64 + 64 + 64 + 8, so the stream has handed out
        // bytes before it reaches the end.
        const Bytes read = whole ? archive.Read(index) : ReadInPieces(archive, index, 64);
        // Damage may hit names and sizes as well, so the test does not ask which entry came out,
        // just that its bytes are one of the originals in full, or none.
        EXPECT_THAT(read, testing::AnyOf(entries[0], entries[1], Bytes()));
      }
    });
  }
}

}  // namespace
}  // namespace quorvel
