/*
 * Checks that files packed into .pkg data files come back unchanged through their index, and that
 * a damaged or forged index is refused. Tests of the plain builder queue files with Add, pack them
 * with Build and look them up with Read, sharing the out folder and the item list of the fixture.
 * Others write the index by hand to choose its values, or pack a whole folder with Build2 and then
 * compare, measure and unpack it. The last one drives the same work through the buttons of the
 * tester component.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/scene/scene_object.h"
#include "foundation/string_hash.h"
#include "resources/packages/test_package_file_builder.h"
#include "resources/packs/packs_test.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PackageFileTest : public test::PacksTest {
 protected:
  // The source file is numbered by the items queued so far, so two items of one name still have
  // separate files, which the duplicate "top" depends on.
  void Add(const std::string& name, std::string_view text) {
    items.emplace_back(name, folder.Write(fmt::format("sources/{}", items.size()), text));
  }
  // Packs what has been queued up to now and opens the result, so the Add calls must come first.
  // counts maps a folder to its number of buckets.
  PackageFile Build(const StringMap<int32_t>& counts = {}) {
    PackageFileBuilder::Build("", items, out, counts, true);
    return {out, "pkg"};
  }
  // An entry of no bytes gives an empty string and a missing one "(none)", so a test can tell the
  // two apart.
  static std::string Read(const PackageFile& package, std::string_view name) {
    const std::optional<RawBytes> bytes = package.ReadBytes(name);
    return std::string(bytes ? bytes->Text() : "(none)");
  }
  // Cuts off the out path and the separator after it, hence the + 1, which leaves names such as
  // clash/pkg_0.pkg.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names = files::ListFiles(out, files::Depth::All, "*.pkg");
    for (std::string& name : names) name.erase(0, out.size() + 1);
    return names;
  }

  const std::string out = folder.Path("out");
  std::vector<PackageFileBuilder::NameAndPath> items;
};

TEST_F(PackageFileTest, FilesAreAlignedAndFoundByNameOrHash) {
  Add("top", "replaced");
  Add(kClashA, "0123456789");
  Add(kClashB, std::string(1000, 'b'));
  Add("clash\\empty", "");
  Add("top", "kept");
  const PackageFile package = Build();
  // Of two items with one name the later wins, as the read of "kept" below confirms, and the clash
  // is reported once.
  EXPECT_EQ(log.TakeErrors("存在同名文件top"), 1);
  EXPECT_THAT(DataFiles(), ElementsAre("clash/pkg_0.pkg", "pkg_0.pkg"));
  // Entries start at multiples of 64: the 10 bytes of kClashA take up 64, the 1000 of kClashB run
  // from 64 to 1064, and the end is filled up to 1088.
  EXPECT_EQ(files::Size(out + "/clash/pkg_0.pkg"), 1088);
  EXPECT_THAT(files::ReadText(out + "/pkg.txt"), HasSubstr(fmt::format("({})\t0\t64\t1000\n", StringHash(kClashB))));

  EXPECT_EQ(Read(package, kClashB), std::string(1000, 'b'));
  EXPECT_EQ(Read(package, kClashA), "0123456789");
  // kClashC was not added but has the hash of two packed names, so a lookup by hash alone would
  // return one of them.
  EXPECT_EQ(Read(package, kClashC), "(none)");
  // Added with a backslash and found with a slash.
  EXPECT_EQ(Read(package, "clash/empty"), "");
  EXPECT_EQ(Read(package, "top"), "kept");
  // 2^24 + 1 is the first whole number a float cannot hold, so rounding done in floats would give
  // 16,777,216.
  EXPECT_EQ(PackageFile::Align(16'777'217), 16'777'280);
}

TEST_F(PackageFileTest, BucketsTakeTheSignOfTheHash) {
  for (int i = 0; i < 40; ++i) Add(fmt::format("d/{}", i * 37), std::to_string(i));
  const PackageFile package = Build({{"d", 2}});
  // The remainder of a signed hash by 2 is -1, 0 or 1, so two buckets make three data files.
  EXPECT_THAT(DataFiles(), ElementsAre("d/pkg_-1.pkg", "d/pkg_0.pkg", "d/pkg_1.pkg"));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Read(package, items[i].name), std::to_string(i));
}

TEST_F(PackageFileTest, AHostileOrDamagedIndexReadsNothingElse) {
  const std::string secret = folder.Write("secret", "private");
  folder.Write("out/data", "public");
  // Each case gives packageIndex, offset and length into the six bytes of "public". Offset 1 with
  // length 5 ends exactly at 6 and is read. Length 6 would end at 7 and is refused, as are
  // negative values, an index past the single data file, and paths that lead out of the folder.
  const std::tuple<std::string, PackageFileInfo, std::string> cases[] = {
      {"data", {0, 1, 5}, "ublic"},   {"data", {0, 1, 6}, "(none)"}, {"data", {0, -1, 2}, "(none)"},
      {"data", {0, 0, -1}, "(none)"}, {"data", {1, 0, 1}, "(none)"}, {"../secret", {0, 0, 7}, "(none)"},
      {secret, {0, 0, 7}, "(none)"}};
  for (const auto& [dataFile, info, expected] : cases) {
    ByteWriter index;
    index.WriteCount(1);
    index.WriteString(dataFile);
    // After the data file names come a zero, the number of entries, and four ints for each entry:
    // name hash, data file, offset and length.
    index.WriteArray<int32_t>(std::array{0, 1, StringHash("name"), info.packageIndex, info.offset, info.length});
    folder.Write("out/pkg.ipkg", index.Data());
    EXPECT_EQ(Read({out, "pkg"}, "name"), expected) << dataFile;
    // A refusal must log an error and the good read must log none.
    EXPECT_EQ(log.TakeErrors() > 0, expected == "(none)");
  }

  for (const std::string& name : {kClashA, kClashB, std::string("plain")}) Add(name, name);
  Build();
  // What the reads return is ignored, since a changed index may still be a readable one. The good
  // index is read in before the callback overwrites it.
  test::ExpectSurvivesCorruption(files::Read(out + "/pkg.ipkg"), [&](ByteView bytes) {
    folder.Write("out/pkg.ipkg", bytes);
    const PackageFile package(out, "pkg");
    for (const auto& item : items) package.ReadBytes(item.name);
  });
  log.TakeErrors();
}

TEST_F(PackageFileTest, ATreeIsCutBySizeComparedAndUnpacked) {
  const std::map<std::string, std::string> tree = {
      {"a", "123456"}, {"b", "123"}, {"c", std::string(30, 'c')}, {"small/d", "12"}, {"small/deep/e", "345"}};
  for (const auto& [name, text] : tree) folder.Write("base/" + name, text);
  // With a limit of 10 bytes, the 6 and 3 of a and b fit together, the 30 of c still get packed
  // though they exceed it alone, and the 5 below small share one file.
  PackageFileBuilder::Build2(folder.Path("base"), out, 10);
  EXPECT_THAT(DataFiles(), ElementsAre("PackageFile_0.pkg", "PackageFile_1.pkg", "small/PackageFile_2.pkg"));

  std::ostringstream sizes;
  TestPackageFileBuilder::OutPutFolderSize(sizes, *PackageFileBuilder::GetFolderSize(folder.Path("base")), 0);
  // Sizes include subfolders: 6 + 3 + 30 + 2 + 3 = 44 for base and 2 + 3 = 5 for small.
  EXPECT_EQ(text::Replace(sizes.str(), folder.Path(), ""),
            " /base(44)\n===> /base/small(5)\n===>===> /base/small/deep(3)\n");

  TestPackageFileBuilder::CheckDiff(folder.Path("base"), out);
  EXPECT_EQ(log.TakeErrors(), 0);
  // a keeps its length and changes one byte while b gets shorter, so the two are reported by
  // different messages.
  folder.Write("base/a", "123457");
  folder.Write("base/b", "12");
  TestPackageFileBuilder::CheckDiff(folder.Path("base"), out);
  EXPECT_EQ(log.TakeErrors("bytes Diff base/a"), 1);
  EXPECT_EQ(log.TakeErrors("bytes Size Diffbase/b"), 1);

  TestPackageFileBuilder::Unpack(out, folder.Path("copy/base"));
  // The bytes come from the package, so they match tree and not the edited files in base.
  for (const auto& [name, text] : tree) EXPECT_EQ(files::ReadText(folder.Path("copy/base/" + name)), text);
}

TEST_F(PackageFileTest, UnpackingSkipsNamesThatLeaveTheFolder) {
  const std::string names[] = {folder.Path("absolute"), "../climbed", "base/fine"};
  ByteWriter index;
  index.WriteCount(1);
  index.WriteString("data");
  index.WriteArray<int32_t>(std::array{0, 3});
  // The index holds only hashes, so the names come from outInfo.json. The three entries share the
  // same four bytes, which leaves the name as the only ground for refusing one.
  for (const std::string& name : names) index.WriteArray<int32_t>(std::array{StringHash(name), 0, 0, 4});
  folder.Write("out/PackageFile.ipkg", index.Data());
  folder.Write("out/data", "text");
  folder.Write("out/outInfo.json", fmt::format(R"({{"resNames": ["{}"]}})", text::Join(names, "\", \"")));

  TestPackageFileBuilder::Unpack(out, folder.Path("copy/base"));
  EXPECT_EQ(log.TakeErrors(), 2);
  // Resolved from copy, "../climbed" would land directly in the test folder, as would the absolute
  // name, so no file may lie there.
  EXPECT_THAT(files::ListFiles(folder.Path()), ElementsAre());
  EXPECT_EQ(files::ReadText(folder.Path("copy/base/fine")), "text");
}

TEST_F(PackageFileTest, TheTestersButtonsPackAndUnpack) {
  folder.Write("base/a", "text");
  const auto tester = SceneObject::Create()->AddComponent<TestPackageFileBuilder>();
  tester->basePath = folder.Path("base");
  tester->packPath = out;
  // The steps before the click give the panel time to draw the button that Find looks for, those
  // after it give the click time to take effect.
  const auto click = [&](std::string_view label) {
    Step(3);
    InputInjector::Click(Gui::Find(label).value().Center());
    Step(3);
  };
  click("Pack");
  click("CheckDiff");
  EXPECT_TRUE(log.Contains("Check End"));
  click("Unpack");
  // unpackPath has not been set yet, so the first click on Unpack only reports an error.
  EXPECT_EQ(log.TakeErrors("PathError"), 1);
  tester->unpackPath = folder.Path("copy/base");
  click("Unpack");
  EXPECT_EQ(files::ReadText(folder.Path("copy/base/a")), "text");
}

}  // namespace
}  // namespace quorvel
