/*
 * Checks how raw files and scripts are read out of packs, from the resource manager down to single
 * zip entries. Tests at the upper level write sources, let InstallGame pack them and read by name
 * through ResourceManager2, often after removing or replacing a pack. Tests at the lower level
 * write one zip themselves and open it as an RFileBundle. Much of what they check follows from a
 * read buffer that small entries share, and from packs that stay open between reads.
 */
#include <gmock/gmock.h>

#include "engine/scene/time.h"
#include "resources/mapping/mapping_files.h"
#include "resources/packs/packs_test.h"
#include "resources/raw/rfile.h"
#include "resources/raw/rfile_bundle.h"
#include "resources/raw/rfile_pack.h"
#include "resources/raw/zip_file_with_index.h"
#include "resources/resource_manager.h"
#include "support/installed_game.h"

namespace quorvel {
namespace {

class RawFileTest : public test::PacksTest {
 protected:
  // Only writes sources. A test that reads through ResourceManager2 must call InstallGame after
  // adding its own sources, since that is what packs them.
  RawFileTest() {
    folder.Write("source/data/one.txt", "first");
    folder.Write("source/data/two.txt", "the second");
  }

  static std::string Read(std::string_view name) {
    const std::optional<RawBytes> bytes = ResourceManager2::Instance().ReadBytes(name);
    return std::string(bytes ? bytes->Text() : "(none)");
  }
  // The index file may be absent: several tests write a zip alone, and its entries are still found
  // by name.
  Ref<RFileBundle> Open() const { return MakeRef<RFileBundle>(FileUtil::SafeOpenRead(zip), zip + ".index"); }
  // The map hands over the entries sorted by name, so "a" becomes entry 0 and "b" entry 1 whatever
  // the order in the braces. Finish must have run before Open.
  void WriteZip(const std::map<std::string, ZipPayload>& entries) const {
    ZipWriter writer(zip);
    for (const auto& [name, payload] : entries) writer.Add(name, payload);
    writer.Finish();
  }

  const std::string zip = folder.Path("pack.zip");
};

enum class Shipping { IndexedZips, JsonMapping, ForeignZips, ForeignZipsWithoutIndex, PackageFiles };

// Runs one and the same script tree through each way of shipping it.
class ScriptTreeTest : public RawFileTest, public testing::WithParamInterface<Shipping> {
 protected:
  // Installs the game in its usual form, then removes or replaces files until the form under test
  // is what serves the scripts. Call it after writing the scripts and before StartClient.
  void Ship(Shipping shipping) {
    test::InstallGame(folder, {.packageFiles = shipping == Shipping::PackageFiles});
    const std::string packs = BuiltIn("script64");
    const auto remove = [&](std::string_view pattern) {
      for (const std::string& path : files::ListFiles(packs, files::Depth::Top, pattern)) files::Remove(path);
    };
    if (shipping == Shipping::IndexedZips) return;
    if (shipping == Shipping::JsonMapping) {
      // The marker file asks for the JSON mapping, and with the binary mapping files gone a silent
      // fallback to them would fail the test.
      files::WriteText(BuiltIn("FORCE_JSON_MAPPING.txt"), "");
      return remove("*.byte");
    }
    // The pattern takes the .zip.index files along with the zips, since an old index would not fit
    // the archives made below.
    remove("*.zip*");
    if (shipping == Shipping::PackageFiles) return;
    // main.zip gets the scripts of the top level, the other two a folder each. -0 stores game.zip
    // without compression, so both stored and deflated entries are covered, and -r also writes
    // entries for the folders themselves.
    const std::string command =
        fmt::format("cd {0} && zip -q {1}/main.zip *.lua && zip -qr {1}/clash.zip clash && zip -qr0 {1}/game.zip Game",
                    folder.Path("source/scripts"), packs);
    // ASSERT_EQ returns from Ship on failure, which is why Ship has to stay void.
    ASSERT_EQ(std::system(command.c_str()), 0);
    if (shipping == Shipping::ForeignZips) ZipFileWithIndex::CreateZipIndexInDir(packs);
  }
};

TEST_P(ScriptTreeTest, RequireGivesTheSameResults) {
  folder.Write("source/scripts/" + kClashA, "return 'A'");
  folder.Write("source/scripts/" + kClashB, "return 'B'");
  // 70,000 characters exceed 65,535, so a length cut to 16 bits would show in the result.
  folder.Write("source/scripts/Game/Deep/Long.lua", "return #'" + std::string(70'000, 'x') + "'");
  // The second pair of parentheses keeps only the first result of pcall. It must be false: kClashC
  // is not shipped, though its hash is that of the two scripts that are.
  folder.Write("source/scripts/Init.lua", R"(
    result = table.concat({require "clash.a_a_b", require "clash.b_B_b", require "Game.Deep.Long",
                           tostring((pcall(require, "clash.b_C_C")))}, " "))");
  Ship(GetParam());
  StartClient();
  EXPECT_EQ(Lua<std::string>("return result"), "A B 70000 false");
  EXPECT_EQ(Read("two.txt"), "the second");
}

// A new value of Shipping is tested only once it is listed here.
INSTANTIATE_TEST_SUITE_P(HoweverShipped, ScriptTreeTest,
                         testing::Values(Shipping::IndexedZips, Shipping::JsonMapping, Shipping::ForeignZips,
                                         Shipping::ForeignZipsWithoutIndex, Shipping::PackageFiles));

TEST_F(RawFileTest, ADownloadedPackOverridesTheBuiltInOneUnderAHomeWithCapitals) {
  // The capitals would break any path that is lowercased on a file system that tells case apart.
  // Configure comes first because the paths used below follow from it.
  Folders::Configure(folder.Path("content"), folder.Path("My Games/Quorvel"));
  folder.Write("source/scripts/Init.lua", "shipped");
  test::InstallGame(folder);
  ASSERT_THAT(GameData(""), testing::HasSubstr("My Games"));
  ZipWriter patch(GameData("data64/main.zip"));
  patch.Add("two.txt", "patched");
  patch.Finish();
  ZipFileWithIndex::CreateIndexFile(GameData("data64/main.zip"));

  // The downloaded pack replaces the built-in pack of the same name as a whole. one.txt is
  // therefore gone although the built-in main.zip has it, while Init.lua comes from a pack that
  // was not replaced.
  EXPECT_EQ(Read("two.txt"), "patched");
  EXPECT_EQ(Read("Init.lua"), "shipped");
  EXPECT_EQ(Read("one.txt"), "(none)");
  EXPECT_EQ(Read("unlisted.txt"), "(none)");
  // Only a name that no mapping lists is reported. one.txt is listed but absent from its pack, and
  // ends as "(none)" without this message.
  EXPECT_EQ(log.TakeErrors("resourceName not in config! resourceName=unlisted.txt"), 1);
}

TEST_F(RawFileTest, AFileThatIsStillHeldIsReadAgainAfterAnother) {
  test::InstallGame(folder);
  // held keeps its file while the next read fills the shared buffer, so its Buffer shows the other
  // file's bytes. starts_with is used because the buffer is longer than the text.
  const Ref<AnyAsset> held = ResourceManager2::Instance().LoadResourceSync("one.txt", true);
  EXPECT_EQ(Read("two.txt"), "the second");
  EXPECT_TRUE(AsText(*held->rfile()->Buffer()).starts_with("the second"));
  EXPECT_EQ(log.TakeErrors("buffer holder error"), 1);
  // A new read must fetch the entry again instead of trusting the overwritten buffer.
  EXPECT_EQ(Read("one.txt"), "first");
  held->Release();
}

TEST_F(RawFileTest, RequestsReadAnEntryOrEndEmptyWhenThePackIsMissing) {
  folder.Write("source/data/lost/three.txt", "third");
  test::InstallGame(folder);
  // Removed after the install, so the mapping still sends lost/three.txt to a pack that does not
  // exist.
  files::Remove(BuiltIn("data64/lost.zip"));
  ResourceManager2& resources = ResourceManager2::Instance();

  const Ref<ResourceRequest2> found = resources.LoadResource("one.txt");
  ASSERT_TRUE(found->IsLoaded());
  const Ref<AnyAsset> asset = found->ToAnyAsset();
  EXPECT_EQ(asset->rfile()->Contents().value().Text(), "first");
  asset->Release();

  // The request counts as loaded even though it failed, so a caller must test the asset and not
  // IsLoaded. The synchronous load of the same name throws instead.
  const Ref<ResourceRequest2> lost = resources.LoadResource("lost/three.txt");
  EXPECT_TRUE(lost->IsLoaded());
  EXPECT_FALSE(lost->ToAnyAsset());
  EXPECT_THROW(resources.LoadResourceSync("lost/three.txt", true), Failure);
}

TEST_F(RawFileTest, ADroppedRequestLeavesThePackToTheOthers) {
  test::InstallGame(folder);
  ResourceManager2& resources = ResourceManager2::Instance();
  const Ref<ResourceRequest2> kept = resources.LoadResource("one.txt");
  // Both files lie in the same pack. Disposing of one request must give up only its own hold, and
  // the four seconds leave time for a delayed release to show.
  resources.LoadResource("two.txt")->Dispose();
  StepSeconds(4);
  EXPECT_EQ(kept->ToAnyAsset()->rfile()->Contents().value().Text(), "first");
}

TEST_F(RawFileTest, APackOutsideTheGameDataIsNeverOpened) {
  test::InstallGame(folder);
  files::Copy(BuiltIn("data64/main.zip"), files::Join(files::Parent(PathTools::BuildinGameDataPath()), "outside.zip"));
  // Replaces the mapping that InstallGame wrote, so it has to come after it.
  files::Write(BuiltIn("data64/res_mapping.byte"), PackFileMapping{{{"../outside", {"one.txt"}}}}.ToBinary());
  EXPECT_THROW(Read("one.txt"), IoFailure);
  // Here the request itself throws, unlike one for a missing pack, which ends empty.
  EXPECT_THROW(ResourceManager2::Instance().LoadResource("one.txt"), IoFailure);
}

TEST_F(RawFileTest, AnUnusedPackStaysOpenForFourMinutes) {
  test::InstallGame(folder);
  // Steps on both sides of the jump, so that updates run at the old time as well as the new one.
  const auto idle = [&](float seconds) {
    StepSeconds(2);
    Time::Skip(seconds);
    Step(2);
  };
  EXPECT_EQ(Read("one.txt"), "first");
  files::Remove(BuiltIn("data64/main.zip"));
  // About 232 seconds pass, less than the 240 of the limit, so two.txt still comes from the open
  // pack although its file has been deleted. The second wait of about 243 goes beyond it, and
  // reopening then fails.
  idle(230);
  EXPECT_EQ(Read("two.txt"), "the second");
  idle(241);
  EXPECT_THROW(Read("one.txt"), Failure);
}

TEST_F(RawFileTest, OnlyLargeEntriesGetABufferOfTheirOwn) {
  constexpr size_t kShared = RFile::STATIC_READ_BUFFER_SIZE;
  struct Case {
    size_t size;
    int level;
    bool isShared;
  };
  // A stored entry may fill the shared buffer to its last byte, but a deflated one has to be at
  // least one byte smaller: kShared is shared at level 0 and not at level 1.
  for (const auto [size, level, isShared] :
       {Case{kShared, 0, true}, Case{kShared + 1, 0, false}, Case{kShared - 1, 1, true}, Case{kShared, 1, false},
        Case{kShared + 600'000, 1, false}}) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; i += 1000) bytes[i] = i / 1000 % 251;
    WriteZip({{"large", ZipPayload::Pack(bytes, level)}, {"small", ZipPayload::Pack(AsBytes("text"))}});
    const Ref<RFileBundle> bundle = Open();
    const Ref<RFile> small = bundle->LoadRFile("small");
    const auto shared = small->Buffer();
    const RawBytes large = bundle->LoadRFile("large")->Contents().value();
    // Compared inside EXPECT_TRUE so that a failure does not print the whole entry.
    EXPECT_TRUE(AsText(large.View()) == AsText(bytes)) << size;
    // Compares the buffers themselves, not their contents.
    EXPECT_EQ(large.buffer == shared, isShared) << size;
    // small must read its entry again when large has taken over the shared buffer.
    EXPECT_EQ(small->Contents().value().Text(), "text");
  }
}

TEST_F(RawFileTest, ReadingBytesEndsAsMakingTheItemAndReleasingItAtOnce) {
  // Flipping one bit of the stored checksum leaves the data readable but makes the check fail.
  ZipPayload damaged = ZipPayload::Pack(Bytes(100, 1));
  damaged.crc ^= 1;
  WriteZip({{"one", ZipPayload::Pack(AsBytes("first"))}, {"damaged", damaged}});
  // Declared before the pack, which is given a reference to it, so that it is destroyed after the
  // pack.
  const auto manager = MakeRef<RFilePackManager>();
  const auto pack = MakeRef<RFilePack>("pack", Open(), *manager);
  struct Outcome {
    std::string text;
    int packReferences = 0;
    bool holds = false;
    int errors = 0;
    bool operator==(const Outcome&) const = default;
  };
  // The holder is made first, and its errors and its reference are left out by clearing the log
  // and counting afterwards, so the result shows what the read alone did. Members in braces are
  // evaluated from left to right, which puts the log last. Releasing the holder at once keeps it
  // from affecting the next round.
  const auto outcome = [&](const std::string& name, bool held, auto read) {
    const Ref<ResourceObject> holder = held ? pack->CreateObjectSync(name) : nullptr;
    log.TakeErrors();
    const int before = pack->ReferenceCount();
    const std::optional<RawBytes> bytes = read(name);
    Outcome result{std::string(bytes ? bytes->Text() : "(none)"), pack->ReferenceCount() - before,
                   pack->HoldsItem(name), log.TakeErrors()};
    if (holder) holder->ReleaseImmediately();
    return result;
  };
  for (const std::string name : {"one", "missing", "damaged"}) {
    for (const bool held : {false, true}) {
      // Takes the long way through an item and uses its outcome as the expected one for ReadBytes.
      // The three names, each held and not held, make six comparisons.
      const Outcome loaded = outcome(
          name, held, [&](const std::string& entry) { return TakeBytesOnce(pack->CreateObjectSync(entry), entry); });
      EXPECT_EQ(outcome(name, held, [&](const std::string& entry) { return pack->ReadBytes(entry); }), loaded)
          << name << " held " << held;
      EXPECT_EQ(loaded.text, name == "one" ? "first" : "(none)");
    }
  }
}

TEST_F(RawFileTest, HugeAndDamagedEntriesAreRefused) {
  ZipPayload damaged = ZipPayload::Pack(Bytes(100, 1));
  damaged.crc ^= 1;
  // huge declares one byte more than the limit while holding only 200,000, so the refusal must
  // rest on the declared size.
  WriteZip({{"damaged", damaged}, {"huge", {Bytes(200'000), RFile::kMaxInflatedSize + 1, 0, 8}}});
  const Ref<RFileBundle> bundle = Open();
  // The two fail differently: a bad checksum gives no file at all, an excessive size gives a file
  // that is not loaded.
  EXPECT_FALSE(bundle->LoadRFile("damaged"));
  EXPECT_EQ(log.TakeErrors("CRC"), 1);
  EXPECT_FALSE(bundle->LoadRFile("huge")->Loaded());
  EXPECT_EQ(log.TakeErrors("more then 100M"), 1);
}

TEST_F(RawFileTest, AnIndexThatPlacesANameAtAnotherEntryFindsNothing) {
  const auto writeZip = [&](std::initializer_list<std::string_view> names) {
    ZipWriter writer(zip);
    for (const std::string_view name : names) writer.Add(name, fmt::format("bytes of {}", name));
    writer.Finish();
  };
  // EndFill has to come after the last Add and before Save.
  const auto writeIndex = [&](std::initializer_list<std::pair<std::string_view, int32_t>> places) {
    HashCodeMappingInt index;
    for (const auto& [name, place] : places) index.Add(name, place);
    index.EndFill();
    index.Save(zip + ".index");
  };
  writeZip({"a.lua", "b.lua", "c.lua"});
  ZipFileWithIndex::CreateIndexFile(zip);
  // Stale: the pack was rebuilt in another order and its old index kept.
  writeZip({"c.lua", "a.lua", "b.lua"});
  // Moving c.lua to the front shifts each entry, so no old place is right: the index puts a.lua at
  // 0, where c.lua now is.
  const Ref<RFileBundle> stale = Open();
  for (const std::string name : {"a.lua", "b.lua", "c.lua"}) {
    EXPECT_FALSE(stale->LoadRFile(name)) << name;
    EXPECT_EQ(log.TakeErrors(fmt::format("places {} at entry", name)), 1) << name;
  }
  // Damaged: a place beyond the entries, a negative one, and a right one beside them.
  writeIndex({{"a.lua", 1}, {"b.lua", 0}, {"c.lua", 3}, {"d.lua", -1}});
  // The zip still holds c.lua, a.lua and b.lua at 0, 1 and 2. Only a.lua at 1 is right; b.lua at 0
  // meets c.lua, and 3 and -1 lie outside, which accounts for the one and the two errors below.
  const Ref<RFileBundle> damaged = Open();
  EXPECT_EQ(damaged->LoadRFile("a.lua")->Contents().value().Text(), "bytes of a.lua");
  EXPECT_FALSE(damaged->LoadRFile("b.lua"));
  EXPECT_FALSE(damaged->LoadRFile("c.lua"));
  EXPECT_FALSE(damaged->LoadRFile("d.lua"));
  EXPECT_EQ(log.TakeErrors("which is \"c.lua\""), 1);
  EXPECT_EQ(log.TakeErrors("which is not in the pack"), 2);
  // Larger than any index of three entries: refused unread.
  files::Write(zip + ".index", Bytes(8 + 3 * (12 + HashCodeMappingInt::kMaxNameLength) + 1));
  // The bound allows 8 bytes, plus 12 and the longest possible name for each entry. The file is
  // one byte over it, and the refusal comes from opening the bundle, not from a later lookup.
  EXPECT_THAT([&] { Open(); }, testing::ThrowsMessage<FormatFailure>(testing::HasSubstr("more than an index")));
}

TEST_F(RawFileTest, AnUpdateReplacesThePackAndItsIndex) {
  WriteZip({{"a", ZipPayload::Pack(AsBytes("dropped"))}, {"b", ZipPayload::Pack(AsBytes("kept"))}});
  ZipFileWithIndex::CreateIndexFile(zip);
  const Ref<RFileBundle> bundle = Open();
  // Loaded before the update, when b is entry 1. Removing a moves it to 0, and the file must still
  // find its bytes.
  const Ref<RFile> moved = bundle->LoadRFile("b");
  const auto added = MakeRef<FileStream>(folder.Path("source/data/one.txt"));
  // Outside an update Add only logs an error; the entry "early" is not expected anywhere later.
  bundle->Add(added, "early");
  EXPECT_EQ(log.TakeErrors("Call BeginUpdate first!"), 1);

  bundle->BeginUpdate();
  EXPECT_TRUE(bundle->Remove("a"));
  EXPECT_FALSE(bundle->Remove("a"));
  bundle->Add(added, "c");
  bundle->CommitUpdate();
  EXPECT_EQ(bundle->LoadRFile("c")->Contents().value().Text(), "first");
  EXPECT_EQ(moved->Contents().value().Text(), "kept");
  // Opened from disk, so this shows that zip and index were both rewritten: a is gone, b has moved
  // up and c follows it.
  const ZipFileWithIndex reopened(zip);
  EXPECT_THAT((std::array{reopened.FindEntry("a"), reopened.FindEntry("b"), reopened.FindEntry("c")}),
              testing::ElementsAre(-1, 0, 1));
}

}  // namespace
}  // namespace quorvel
