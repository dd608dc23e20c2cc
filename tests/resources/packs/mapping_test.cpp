/*
 * Checks the tables that map resource names to packs, bundles, indexes, sprites and priorities,
 * and the file forms they are stored in. The usual path is to build a record, write it, read it
 * back and ask the same questions of the result, then to cut or corrupt the bytes and see that
 * reading ends in a known failure or a partial table. Three names with one common hash run through
 * the tests, because several tables look up by hash and have to tell such names apart. The last
 * test leaves the tables and covers the agents that start bundle requests within a limit per
 * frame.
 */
#include <gmock/gmock.h>

#include "engine/base/text/text.h"
#include "foundation/string_hash.h"
#include "resources/agents/request_agent.h"
#include "resources/mapping/asset_bundle_dependence.h"
#include "resources/mapping/asset_dependence.h"
#include "resources/mapping/asset_priority_parser.h"
#include "resources/mapping/in_pack_loader.h"
#include "resources/packs/packs_test.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::Pointee;
using Names = std::vector<std::string>;
using TrieForm = AssetDependenceAssetMappingRunningTimeTrieTree;
using MappingTest = test::PacksTest;

TEST_F(MappingTest, ClashingNamesKeepTheirOwnValuesInEveryMap) {
  // The tests with clashing names mean something just as long as these hashes agree, so a change
  // to StringHash must stop here first.
  ASSERT_EQ(StringHash(kClashA), StringHash(kClashB));
  ASSERT_EQ(StringHash(kClashA), StringHash(kClashC));

  HashCodeMapping packs;
  packs.SetItem(kClashA, "one");
  // With one name stored under the hash, the lookup does not compare names, so a name that was not
  // added gets its answer too.
  EXPECT_THAT(packs.GetPack(kClashC), Pointee(std::string("one")));
  packs.SetItem(kClashB, "two");
  EXPECT_THAT(packs.GetPack(kClashA), Pointee(std::string("one")));
  EXPECT_THAT(packs.GetPack(kClashB), Pointee(std::string("two")));
  // Adding the second clashing name made the table tell names apart under this hash, so the third
  // one, which was accepted above, is now unknown.
  EXPECT_FALSE(packs.ContainsKey(kClashC));
  // An entry added by hash alone has no name to compare, so a later name with that hash cannot be
  // told from it and is refused.
  packs.SetItemHash(StringHash("hashed"), "one");
  EXPECT_THROW(packs.SetItem("hashed", "two"), KeyFailure);

  HashCodeMappingList lists;
  lists.SetItem(kClashA, Names{"one", "two"});
  lists.SetItem(kClashB, Names{"two"});
  EXPECT_EQ(lists.GetPack(kClashA), (Names{"one", "two"}));
  EXPECT_EQ(lists.GetPack(kClashC), std::nullopt);
  // Adding a name twice throws and also logs, and the kind of value does not matter: an empty list
  // is refused as well.
  EXPECT_THROW(lists.SetItem(kClashB, Names{}), KeyFailure);
  EXPECT_EQ(log.TakeErrors("Dup key:" + kClashB), 1);
}

TEST_F(MappingTest, AnIndexFileKeepsItsAnswersAndRefusesDamage) {
  const std::string longName(HashCodeMappingInt::kMaxNameLength, 'n');
  HashCodeMappingInt index;
  // The values are 0 and 1 for the clashing names, 2 and 3 for the same long name, and 4 for
  // "plain". The later 3 replaces the 2, as the loaded index shows.
  for (int32_t value = 0; const std::string& name : {kClashA, kClashB, longName, longName, std::string("plain")}) {
    index.Add(name, value++);
  }
  index.EndFill();
  // EndFill closes the index for additions; it has to come after the last Add.
  EXPECT_THROW(index.Add("late", 0), Failure);
  index.Save(folder.Path("index"));

  const HashCodeMappingInt loaded = Require(HashCodeMappingInt::Load(folder.Path("index")));
  EXPECT_THAT((std::array{loaded.Item(kClashA), loaded.Item(kClashB), loaded.Item(longName), loaded.Item("plain")}),
              ElementsAre(0, 1, 3, 4));
  EXPECT_THROW(loaded.Item(kClashC), KeyFailure);
  // Eight zero bytes are a valid index without entries, not damage.
  EXPECT_EQ(HashCodeMappingInt::FromBytes(Bytes(8)).Count(), 0);

  const Bytes bytes = files::Read(folder.Path("index"));
  EXPECT_THROW(HashCodeMappingInt::FromBytes(ByteView(bytes).first(bytes.size() - 1)), FormatFailure);
  test::ExpectSurvivesCorruption(bytes, &HashCodeMappingInt::FromBytes);
  // A missing file is reported in the log and gives an empty result, while a damaged one throws.
  EXPECT_FALSE(HashCodeMappingInt::Load(folder.Path("missing")));
  EXPECT_EQ(log.TakeErrors("Zip index file not exist:"), 1);
}

TEST_F(MappingTest, BinaryMappingFilesFillOneTableAsFarAsTheyAreWhole) {
  // The clash lies across the two files: one name belongs to pack "d" here and the other to pack
  // "s" below. Each mapping is therefore given the other one when it is written.
  const PackFileMapping data{{{"d", {kClashA, "table"}}}};
  const PackFileMapping scripts{{{"s", {kClashB, "first", "second"}}}};
  files::Write(GameData("data.byte"), data.ToBinary({&scripts, 1}));
  // Writes the scripts file anew, fills one table from both files and returns one letter per name,
  // in the order of the list below, with "-" for a name that is not found. "ddsss" is the whole
  // answer.
  const auto fill = [&](ByteView scriptBytes) {
    files::Write(GameData("scripts.byte"), scriptBytes);
    HashCodeMapping table;
    // The paths end in .json, but the files read are the .byte ones beside them.
    InPackLoader::FillMappingByte({GameData("data.json"), GameData("scripts.json")}, table);
    std::string packs;
    for (const std::string& name : Names{kClashA, "table", "first", "second", kClashB}) {
      packs += table.ContainsKey(name) ? *table.GetPack(name) : "-";
    }
    return packs;
  };
  Bytes bytes = scripts.ToBinary({&data, 1});
  EXPECT_EQ(fill(bytes), "ddsss");
  // Twenty bytes still hold "first" but not "second", and the data file is unharmed, hence "ds-".
  // The clashing names at both ends are left out of the comparison.
  EXPECT_EQ(fill(ByteView(bytes).first(20)).substr(1, 3), "ds-");
  EXPECT_EQ(log.TakeErrors(), 1);
  // Damage to the last byte touches the end mark and not the entries: the table is still filled
  // completely, and the log tells of the bad end.
  bytes.back() ^= 1;
  EXPECT_EQ(fill(bytes), "ddsss");
  EXPECT_TRUE(log.Contains("fileEnd Error"));
  test::ExpectSurvivesCorruption(bytes, fill);
  // The corrupted runs log errors of their own, so the log is emptied afterwards.
  log.TakeErrors();
}

TEST_F(MappingTest, MergingKeepsTheFirstOfEachName) {
  const std::optional<PackFileMapping> records[] = {PackFileMapping{{{"a", {"x", "y"}}}}, std::nullopt,
                                                    PackFileMapping{{{"b", {"x"}}, {"c", {"y", "z"}}}}};
  // The empty record is skipped. "x" and "y" belong to "a", so "b" loses its one name and
  // disappears, and "c" keeps "z". That makes two items and two logged duplicates.
  const PackFileMapping merged = PackFileMapping::Merge(records);
  ASSERT_EQ(merged.items.size(), 2u);
  EXPECT_THAT(merged.items[1].resourceNames, ElementsAre("z"));
  EXPECT_EQ(log.TakeErrors("Duplication"), 2);

  const std::optional<PackSpriteMapping> sprites[] = {PackSpriteMapping{{{"icon", "first"}, {"icon", "second"}}}};
  EXPECT_EQ(PackSpriteMapping::Merge(sprites).items.back().resourceName, "first");
  EXPECT_EQ(log.TakeErrors("Dup Error"), 1);
}

TEST_F(MappingTest, SpriteMappingsComeBackFromBothForms) {
  PackSpriteMapping sprites{{{"icon", "ui/atlas.png", {1, 2, 30, 2048}, {5, 6, 7, 8}, {9, 10, 11, -12}}}};
  const std::string path = folder.Path("sprites");
  // The order matters: the plain form is written last, and the text compared after the loop is
  // that file. It starts with the number of items and has one value per line.
  for (const bool isJson : {true, false}) {
    sprites.WriteToFile(path, isJson);
    const auto item = Require(PackSpriteMapping::ReadFromFile(path, isJson)).items.at(0);
    EXPECT_EQ(item.resourceName, "ui/atlas.png");
    EXPECT_EQ(item.rect, sprites.items[0].rect);
    EXPECT_EQ(item.padding, sprites.items[0].padding);
  }
  EXPECT_EQ(files::ReadText(path), "1\nicon\nui/atlas.png\n1\n2\n30\n2048\n5\n6\n7\n8\n9\n10\n11\n-12\n");
  // Writing a fraction is accepted, but the plain form is read back as whole numbers, so the
  // failure comes on reading.
  sprites.items[0].rect[0] = 0.5f;
  sprites.WriteToFile(path, false);
  EXPECT_THROW(PackSpriteMapping::ReadFromFile(path, false), FormatFailure);
}

TEST_F(MappingTest, ATrieAnswersAlikeWhenBuiltAndWhenReadFromEitherForm) {
  TrieTree tree;
  // Seven nodes result, numbered as they first appear: the root 0, a 1, a/b 2, a/b/c 3, a/b/d 4, x
  // 5 and x/a 6. The repeated path, the one with a slash at the end and the empty one add none.
  for (const char* path : {"a/b/c", "a/b/d", "a/b/c", "a/b/", "", "x/a"}) tree.AddPath(path);
  const TrieTreeRT built(tree);
  built.ToFileByte(folder.Path("binary"));
  built.ToFile(folder.Path("text"));
  for (const TrieTreeRT& trie :
       {built, *TrieTreeRT::FromFileByte(folder.Path("binary")), *TrieTreeRT::FromFile(folder.Path("text"))}) {
    // A slash at the end is ignored, but an empty part in the middle is not, so "a//b" is unknown.
    const std::pair<const char*, int> indexes[] = {{"", 0},    {"a/b", 2},  {"a/b/", 2}, {"a/b/d", 4},
                                                   {"x/a", 6}, {"a/x", -1}, {"a//b", -1}};
    for (const auto& [path, index] : indexes) EXPECT_EQ(trie.GetIndex(path), index) << path;
    EXPECT_THAT((std::array{trie.GetPath(0), trie.GetPath(2), trie.GetPath(4), trie.GetPath(-1), trie.GetPath(7)}),
                ElementsAre("", "a/b/", "a/b/d", std::nullopt, std::nullopt));
    EXPECT_EQ(trie.GetSize(), 2 * 5 + 12 * 7 + 4 * 6 + 8 * (6 + 7));
  }
  test::ExpectSurvivesCorruption(files::Read(folder.Path("binary")), [](ByteView bytes) {
    const TrieTreeRT trie = TrieTreeRT::FromBytes(bytes);
    // Index 7 is one past the last node of the undamaged trie. Damaged tries that still load must
    // also answer lookups, in both directions, without running out of bounds.
    for (int index = 0; index < 8; ++index) trie.GetIndex(trie.GetPath(index).value_or("a/b"));
  });
  // One empty text, a root, and two nodes that are each other's parent.
  ByteWriter loop;
  loop.WriteArray<int32_t>(std::array{1, 0, 3, -1, 0, 0, 2, 0, 0, 1, 0, 0});
  // A walk from either node up to the root would not end, so reading has to refuse the loop before
  // a path is asked for.
  EXPECT_THROW(TrieTreeRT::FromBytes(loop.Data()), FormatFailure);
}

TEST_F(MappingTest, AShortTextTrieIsReadAsFarAsItGoes) {
  TrieTree tree;
  for (const char* path : {"a/b/c", "a/b/d"}) tree.AddPath(path);
  TrieTreeRT(tree).ToFile(folder.Path("whole"));
  std::vector<std::string> lines = text::Lines(files::ReadText(folder.Path("whole")));
  ASSERT_EQ(lines[6], "5");
  // Nine nodes are announced and five follow. The five are kept, so node 4 still answers.
  lines[6] = "9";
  files::WriteText(folder.Path("more nodes"), text::Join(lines, "\n"));
  const TrieTreeRT trie = *TrieTreeRT::FromFile(folder.Path("more nodes"));
  EXPECT_EQ(trie.GetIndex("a/b/d"), 4);
  EXPECT_EQ(trie.GetPath(4), "a/b/d");
  // Texts that stop early leave a trie without nodes, and so without a root.
  files::WriteText(folder.Path("more texts"), "3\n\na\n");
  EXPECT_EQ(TrieTreeRT::FromFile(folder.Path("more texts"))->GetIndex(""), -1);
  // Nine lines leave two after the node count, which ends the text inside the first node. Unlike a
  // text that stops between nodes, this is refused.
  lines.resize(9);
  files::WriteText(folder.Path("cut in a node"), text::Join(lines, "\n"));
  EXPECT_THROW(TrieTreeRT::FromFile(folder.Path("cut in a node")), FormatFailure);
}

TEST(MappingFileForm, ItsPiecesAreLittleEndianAndAscii) {
  EXPECT_THAT(HashCodeMappingInt::GetBytes(0x01020304), ElementsAre(4, 3, 2, 1));
  // The accented letter takes two bytes in UTF-8 but becomes a single question mark, so the
  // replacement goes by character.
  EXPECT_THAT(HashCodeMappingInt::GetBytes("aé"), ElementsAre('a', '?'));
  EXPECT_THAT(TrieTreeRT::intToBytes(0x01020304), ElementsAre(4, 3, 2, 1));
  for (const int32_t value : {0, 1, -1, INT32_MIN, INT32_MAX, 0x12345678}) {
    const std::array<uint8_t, 4> bytes = TrieTreeRT::intToBytes(value);
    EXPECT_EQ(TrieTreeRT::bytesToInt(bytes, 0), value);
  }
  const std::array<uint8_t, 5> five{9, 1, 0, 0, 0};
  EXPECT_EQ(TrieTreeRT::bytesToInt(five, 1), 1);
  EXPECT_THROW(TrieTreeRT::bytesToInt(five, 2), FormatFailure);
  // With an offset this large, adding the four bytes wraps around to 3, which would pass a plain
  // comparison with the length of 5.
  EXPECT_THROW(TrieTreeRT::bytesToInt(five, SIZE_MAX), FormatFailure);
  ByteWriter writer;
  TrieTreeRT::WriteInt(writer, -2);
  TrieTreeRT::WriteString(writer, "a/é");
  ByteReader reader(writer.Data());
  EXPECT_EQ(TrieTreeRT::ReadInt(reader), -2);
  // Text outside ASCII does not survive writing, so two names that differ just in such letters
  // come back alike.
  EXPECT_EQ(TrieTreeRT::ReadString(reader), "a/?");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_THROW(TrieTreeRT::ReadInt(reader), FormatFailure);
}

TEST_F(MappingTest, EveryFormOfTheDependenceRecordGivesTheSameAnswers) {
  // The bundle "a/b" is also the folder of an asset.
  const AssetDependenceAssetMapping record{{"a/b", "other"},
                                           {{0, "a/b/c.prefab", 0, {2, 1}}, {1, kClashA, 1}, {2, kClashB, 0, {1}}}};
  const std::string data = folder.Path("data"), trie = folder.Path("trie");
  AssetDependenceAssetMapping::SerializeToFile(folder.Path("text"), record);
  EXPECT_EQ(AssetDependenceAssetMapping::DeserializeFromFile(folder.Path("text")), record);
  TrieForm::GetFrom(record)->ToFile(data, trie);

  const Ref<AssetDependenceAssetMappingRunningTimeBase> forms[] = {
      TrieForm::GetFromFile(data, trie), AssetDependenceAssetMappingRunningTime::ConvertFrom(record)};
  for (const auto& form : forms) {
    EXPECT_EQ(form->GetAsset("a/b/c.prefab").value().bundle_name, "a/b");
    // The indexes {2, 1} are resolved to names in the order of the record, which is not sorted.
    EXPECT_THAT(form->GetAsset("a/b/c.prefab").value().ref_assets, ElementsAre(kClashB, kClashA));
    EXPECT_THAT(form->GetAsset(kClashA).value().ref_assets, ElementsAre());
    EXPECT_THAT(form->GetAsset(kClashB).value().ref_assets, ElementsAre(kClashA));
    EXPECT_FALSE(form->GetAsset(kClashC));
    EXPECT_FALSE(form->GetAsset("other"));
  }
  // The trie also holds bundle names, so ExistAsset is true for "other" although GetAsset finds
  // nothing. The two are not interchangeable.
  EXPECT_TRUE(forms[0]->ExistAsset("other"));

  const Bytes bytes = files::Read(data);
  // Damages the data file alone and leaves the trie file whole. The lookup is part of the call,
  // because damage may show up when an answer is put together and not on loading.
  const auto load = [&](ByteView damaged) {
    TrieForm::GetFromFile(folder.Write("data", damaged), trie)->GetAsset(kClashB);
  };
  EXPECT_THROW(load(ByteView(bytes).first(bytes.size() - 4)), FormatFailure);
  test::ExpectSurvivesCorruption(bytes, load);
  EXPECT_THROW(TrieForm::GetFromFile(folder.Path("missing"), trie), IoFailure);
}

TEST_F(MappingTest, BundleListsAreReadFromJsonAndFromBytes) {
  files::WriteText(BuiltIn("asset/asset_dependence.json"),
                   R"({"assets": [{"asset": "a", "bundle_indexes": [1, 0]}], "bundle_names": ["x", "y"]})");
  // The indexes [1, 0] give y before x: the order in the file is kept.
  EXPECT_EQ(AssetDependenceMapping::LoadAssetDependencesFile("").GetPack("a"), (Names{"y", "x"}));

  ByteWriter file;
  // Two entries follow the leading 2. "a" has one bundle index, 0. The clashing name has -1 in
  // place of a count, which sends the reader to the section at the end, where its full name is
  // followed by two indexes, 0 and 0, and so "x" twice. The closing 1 is the number of bundle
  // names.
  file.WriteArray<int32_t>(std::array{2, StringHash("a"), 1, 0, StringHash(kClashA), -1, 1});
  file.WriteString("x");
  file.WriteCount(1);
  file.WriteString(kClashA);
  file.WriteArray<int32_t>(std::array{2, 0, 0});
  const auto load = [&](ByteView bytes) {
    files::Write(GameData("asset/asset_dependence.byte"), bytes);
    return AssetDependenceMapping::LoadAssetDependencesFileByte().value();
  };
  const HashCodeMappingList lists = load(file.Data());
  EXPECT_EQ(lists.GetPack("a"), Names{"x"});
  EXPECT_EQ(lists.GetPack(kClashA), (Names{"x", "x"}));
  EXPECT_FALSE(lists.ContainsKey(kClashB));
  EXPECT_EQ(log.TakeErrors(), 0);
  test::ExpectSurvivesCorruption(file.Data(), [&](ByteView bytes) { load(bytes).GetPack("a"); });
  log.TakeErrors();
}

TEST_F(MappingTest, PriorityRulesApplyByKindThenByOrder) {
  AssetPriorityParser parser;
  parser.Parse(folder.Write("rules",
                            "include:ui 20\r\nbeginwith:ui 200\nbeginwith:ui/hud 201\n\n# note\nequal:sky 7 more\n"
                            "equal:sky 8\nequal:unequal 9\nequal:menu/ui 1\ninclude:big 256\ninclude:short\n"));
  EXPECT_EQ(log.TakeErrors("parse line error"), 3);
  const std::pair<const char*, int> cases[] = {
      {"ui/hud", 200}, {"menu/ui", 20}, {"sky", 7}, {"unequal", 0}, {"big", 0}};
  // "ui/hud" fits three rules: a beginwith rule beats the include rule with 20, and the first of
  // its kind, 200, beats 201. "menu/ui" gets 20 because include goes before equal. "sky" takes the
  // first 7 and ignores the word after it. 256 is not accepted, so "big" has the default 0.
  for (const auto& [name, priority] : cases) EXPECT_EQ(parser.GetPriority(name), priority) << name;
}

TEST_F(MappingTest, AgentsStartOldestFirstWithinEachFramesLimit) {
  const auto manager = MakeRef<AssetBundleCreateRequestAgentManager>();
  manager->SetMax(1);
  std::vector<Ref<AssetBundleCreateRequestAgent>> agents;
  const auto create = [&] { agents.push_back(manager->CreateRequestAgent(GameData("missing"))); };
  // Gives one mark per agent in order of creation, "x" once it has a handler, which means that its
  // request was started.
  const auto startedAfterUpdate = [&] {
    manager->Update();
    std::string started;
    for (const auto& agent : agents) started += agent->Handler() ? 'x' : '-';
    return started;
  };
  for (int i = 0; i < 3; ++i) create();
  EXPECT_EQ(startedAfterUpdate(), "x--");
  Step();
  EXPECT_EQ(startedAfterUpdate(), "xx-");
  create();
  // This update falls in the same frame as the one before, whose single start is used up, so
  // nothing new begins. After the next step the third agent goes ahead of the fourth.
  EXPECT_EQ(startedAfterUpdate(), "xx--");
  Step();
  EXPECT_EQ(startedAfterUpdate(), "xxx-");
  // A request for a missing file still finishes; it is done but has no bundle, so isDone does not
  // mean success.
  EXPECT_TRUE(agents[0]->isDone());
  EXPECT_FALSE(agents[0]->assetBundle());
  log.TakeErrors("missing");
  EXPECT_THROW(MakeRef<AssetBundleRequestAgentManager>(1)->CreateRequestAgent("a", nullptr), NullFailure);
}

}  // namespace
}  // namespace quorvel
