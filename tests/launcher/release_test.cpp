/*
 * Checks the release tools and the launcher's readers against each other: patch steps, version
 * files, digests of resource trees, patch archives and signatures. Where files are needed, a test
 * writes small ones below its own folder, calls the packer, and reads the result back with the
 * code that the launcher uses. Order matters within a test, since later expectations build on
 * files that earlier steps left, changed or removed. Refusals show up as a false or empty result,
 * as an exception, or as errors taken from the log, and the tests pin down which of these a caller
 * gets.
 */
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/md5.h"
#include "engine/platform/signing.h"
#include "engine/platform/zip_reader.h"
#include "launcher/states/states.h"
#include "launcher/versions/file_signature.h"
#include "launcher_test.h"
#include "packer/release/patch_creater.h"
#include "packer/release/release_signing.h"
#include "sdk/config/dir_server_info.h"

namespace quorvel {
namespace {

using ReleaseTest = test::GameTest;

// Keeps the order of the points and ends each with a space, so one comparison covers count, order
// and both versions: 100 to 300, then 300 to 400, gives "100>300 300>400 ".
std::string Steps(const std::vector<PatchPoint>& points) {
  std::string steps;
  for (const PatchPoint& point : points) steps += fmt::format("{}>{} ", point.mFromVersion, point.mToVersion);
  return steps;
}

TEST_F(ReleaseTest, RoadsTakeTheFarthestStepsAndNeverTheApplication) {
  PatchVersion file;
  file.AddPatchPoint(PointType::App, -1, 100, 0, "");
  // Given out of order and with 100 to 200 twice, so that the results below cannot come from the
  // order of insertion.
  for (const auto& [from, to] : {std::pair{300, 400}, {100, 200}, {200, 300}, {100, 300}, {100, 200}}) {
    file.AddPatchPoint(PointType::Patch, from, to, 0, "");
  }
  // From 100 there are steps to 200 and to 300; the farther one wins, and 300 to 400 completes the
  // road. From 50 no patch starts, and the application point from -1 is not taken instead, so
  // there is no road at all.
  EXPECT_EQ(Steps(DownloadPatchVersionState::GetVersionUpdateRoad(file.data, 100, 400).value()), "100>300 300>400 ");
  EXPECT_FALSE(DownloadPatchVersionState::GetVersionUpdateRoad(file.data, 50, 400));
  // 100 to 300 goes because it jumps over 200, which leaves a chain of single steps. The
  // application point stays, and the doubled 100 to 200 appears once.
  file.RemoveJumpPoints();
  EXPECT_EQ(Steps(file.data), "-1>100 100>200 200>300 300>400 ");

  // The four points differ at most in their last argument, and "main" comes twice. Two are left in
  // the list; the check looks at the count alone, so it does not tell which.
  for (const char* kind : {"patch", "main", "main", "extra"})
    file.AddPatchPoint(PointType::Obb, -1, 500, 0, "", "", kind);
  EXPECT_EQ(SelfObbCheckServerVersionState::GetObbVersionPointList(file.data).size(), 2);
}

TEST_F(ReleaseTest, TheVersionFileHasItsStoredForm) {
  PatchVersion file{"1.0", 2, 1, {}};
  // The size is above 4294967295, so it would come back changed if it passed through 32 bits
  // anywhere on its way to the file.
  file.AddPatchPoint(PointType::App, -1, 2, 5'000'000'000, "ab");
  file.SaveTo(folder.Path("v.json"));
  // Compares the whole text, so the order of the fields, the lack of spaces and the writing of
  // empty fields are all part of the format. A renamed or reordered member breaks this line.
  EXPECT_EQ(files::ReadText(folder.Path("v.json")),
            R"({"appVersion":"1.0","resVersion":2,"minAppVersion":1,"data":[{"type":"app","mFromVersion":-1,)"
            R"("mToVersion":2,"mSize":5000000000,"mMd5":"ab","updateUrl":"","obbName":""}]})");
  // The package's name is put together from the version file: "1.0" and the target version 2 give
  // 1.0.2.
  EXPECT_EQ(PatchVersion::SerilizeFromFile(folder.Path("v.json"))->data[0].GetPatchFileName(), "app/quorvel_1.0.2.apk");
}

TEST_F(ReleaseTest, SideFilesStandForTheDigestAndNothingIsDeleted) {
  // The bytes of "kept" differ between the trees, but its side files agree, so it counts as
  // unchanged. "d/changed" has differing side files and is listed, as is the side file itself.
  // "gone" exists only in the old tree and yields no entry.
  const Files trees{{"1/kept", "a"},        {"1/kept.md5", "same"},     {"1/gone", ""},
                    {"1/d/changed", "a"},   {"1/d/changed.md5", "old"}, {"2/kept", "b"},
                    {"2/kept.md5", "same"}, {"2/d/changed", "b"},       {"2/d/changed.md5", "new"}};
  for (const auto& [name, text] : trees) folder.Write(name, text);
  const PatchInfo list = PatchCreater::CreateFromDirDiff(folder.Path("1"), folder.Path("2"), 1, 2);
  ASSERT_EQ(list.data.size(), 2);
  // The side files decide that the file changed, yet the entry carries the digest of the new bytes
  // "b", not the side text "new".
  EXPECT_THAT(list.data[0], testing::FieldsAre("add", "0", Md5::HexOf("b"), "d/changed"));
  EXPECT_EQ(list.data[1].path, "d/changed.md5");
  // A check list, unlike the patch entry above, takes the side file's text as the digest.
  EXPECT_EQ(CheckList::OfTree(folder.Path("2")).digests.at("kept"), "same");

  // The test's folder serves as the resource root, with the trees "1" and "2" in it. The published
  // version file must state the digest of the very archive that lies beside it.
  PatchVersionCreater::DeplayPatch({folder.Path("deploy")}, 2, "", false, folder.Path(), 1);
  const std::string published = folder.Path("deploy/main/notset/inner/aos/patches/1.0/2/");
  EXPECT_EQ(PatchVersion::SerilizeFromFile(published + "version_1.0.2.json")->data.at(0).mMd5,
            Md5::HexOfFile(published + "1.0.1_2.zip"));

  // Without a resource tree the second layout publishes the package and the expansion files it finds, and says so.
  const std::string root = folder.Path("deploy/main/notset/inner/aos/");
  // Both files must be in place before the call, which finds them by name. They lie outside the
  // "1.0" folder into which the version file goes.
  folder.Write("deploy/main/notset/inner/aos/app/quorvel_1.0.3.apk", "apk");
  folder.Write("deploy/main/notset/inner/aos/patches/3/main.3.game.obb", "obb");
  PatchVersionCreater::DeplayPatch({folder.Path("deploy")}, 3, "game", false, "", 2);
  // One point is for the package and one for the expansion file; both start at -1, so neither
  // depends on an installed version.
  EXPECT_EQ(Steps(PatchVersion::SerilizeFromFile(root + "patches/1.0/3/version_1.0.3.json")->data), "-1>3 -1>3 ");
  EXPECT_TRUE(log.Contains("obb file info:" + root + "patches/3/main.3.game.obb"));
  EXPECT_TRUE(log.Contains("添加obb信息：" + root + "patches/3/main.3.game.obb"));
}

/// `work` as a player's run does it: root reads every file, whatever its mode.
template <class Work>
auto AsAPlayer(Work work) {
  // Without root there is nothing to give up, and the process is already bound by file modes.
  if (::geteuid() != 0) return work();
  // The thread's own file access alone, which also drops what root may do past a file's mode.
  ::setfsgid(65534);
  ::setfsuid(65534);
  // Runs when `work` throws as well, which the damaged cases below rely on; otherwise the rest of
  // the test would go on with the lowered access.
  const ScopeExit back([] {
    ::setfsuid(0);
    ::setfsgid(0);
  });
  return work();
}

// A side file is read only where a regular file of a digest's length stands at its name: anything else there leaves
// the digest to the file's bytes. A link there, which would show the file it leads to, and a side file that cannot be
// read or is too long to hold a digest, are told in words that match no digest, so that the start mends the file; the
// packer refuses them, since no client could pass a list that held them.
TEST_F(ReleaseTest, ASideFileIsOnlyARegularFileOfADigestsLength) {
  // The player reaches the tree through the test's folder.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
  folder.Write("tree/data", "bytes");
  folder.Write("secret", "a digest");
  const std::string tree = folder.Path("tree"), data = folder.Path("tree/data"), side = data + ".md5";
  const std::string ofBytes = Md5::HexOf("bytes");
  struct Case {
    const char* kind;
    // Puts the side file in place; it runs right after the previous case's one was removed.
    std::function<void()> make;
    /// The digest of the file's bytes, or of the side file's text; else in words what is wrong with the side file.
    std::string digest;
    // Empty for a side file that is read or passed over. Otherwise the words that follow its path
    // in the message, and `digest` is then unused.
    std::string damage;
  };
  const Case cases[] = {
      // Its whole text, untrimmed, though it is no digest.
      {"a file", [&] { folder.Write("tree/data.md5", " not a digest\r\n"); }, " not a digest\r\n"},
      {"missing", [] {}, ofBytes},
      {"a FIFO", [&] { ::mkfifo(side.c_str(), 0600); }, ofBytes},
      {"a folder", [&] { files::CreateFolder(side); }, ofBytes},
      {"a link to itself", [&] { std::filesystem::create_symlink("data.md5", side); }, "",
       "is a link, which is not read"},
      {"a link to a file", [&] { std::filesystem::create_symlink(folder.Path("secret"), side); }, "",
       "is a link, which is not read"},
      {"too long", [&] { folder.Write("tree/data.md5", std::string(5000, 'f')); }, "", "is longer than 4096 bytes"},
      {"unreadable",
       [&] {
         // Written first, and only then closed to everyone.
         folder.Write("tree/data.md5", "digest");
         std::filesystem::permissions(side, std::filesystem::perms::none);
       },
       "", "cannot be read: Permission denied"},
  };
  // A data file that is missing is an error, never a digest.
  EXPECT_THAT(
      [&] { GetMD5(folder.Path("tree/missing")); },
      testing::ThrowsMessage<IoFailure>(testing::HasSubstr(fmt::format("<{}>, 不存在", folder.Path("tree/missing")))));
  for (const Case& each : cases) {
    // Removes a file, a folder, a FIFO or a link alike. A link is removed itself, not what it
    // leads to, so "secret" outlasts its case.
    std::filesystem::remove_all(side);
    each.make();
    const std::string told = fmt::format("({} {})", side, each.damage);
    // For damage GetMD5 does not throw but returns the words in brackets, where a digest would
    // stand. OfTree, below, throws with the same words.
    EXPECT_EQ(AsAPlayer([&] { return GetMD5(data); }), each.damage.empty() ? each.digest : told) << each.kind;
    if (each.damage.empty()) {
      EXPECT_EQ(AsAPlayer([&] { return CheckList::OfTree(tree); }).digests.at("data"), each.digest) << each.kind;
    } else {
      EXPECT_THAT(
          [&] { AsAPlayer([&] { return CheckList::OfTree(tree); }); },
          testing::ThrowsMessage<IoFailure>(testing::HasSubstr(fmt::format("The side file {} {}", side, each.damage))))
          << each.kind;
    }
  }
}

TEST_F(ReleaseTest, AFailedStepIsReportedAndWritesNothing) {
  EXPECT_THAT([&] { PatchCreater::GetMd5(folder.Path("none")); },
              testing::ThrowsMessage<RangeFailure>("<" + folder.Path("none") + ">, 不存在"));
  folder.Write("1/a", "a");
  folder.Write("2/a", "b");
  // A folder now stands where the archive should be written, so creating it must fail.
  folder.Write("out/1_2.zip/obstacle", "");
  EXPECT_THROW(PatchCreater(folder.Path(), folder.Path("out")).CreatePatchFile(1, 2, "1_2.zip"), IoFailure);
  // A key file within the new tree stops the patch. The message names the file, and no archive is
  // left behind.
  const std::string key = folder.Write("2/keys/publisher.key", std::string(128, 'c') + "\n");
  EXPECT_THAT([&] { PatchCreater(folder.Path(), folder.Path("out")).CreatePatchFile(1, 2, "keyed.zip"); },
              testing::ThrowsMessage<Failure>(testing::HasSubstr(key)));
  EXPECT_FALSE(files::IsFile(folder.Path("out/keyed.zip")));
  files::Remove(key);

  const PatchVersionCreater creater({.deploy_root = folder.Path("deploy"), .platform = "ios"}, 2);
  EXPECT_FALSE(creater.InitPatchVersionDir(1));
  creater.CreateAppVersionFile("");
  // The main expansion file alone is not enough; the same call succeeds once the patch file is
  // there too.
  folder.Write("main.2.game.obb", "x");
  EXPECT_FALSE(creater.CreateObbVersion("game", folder.Path()));
  EXPECT_EQ(log.TakeErrors(), 2);
  folder.Write("patch.2.game.obb", "x");
  EXPECT_TRUE(creater.CreateObbVersion("game", folder.Path()));
  // The application point written earlier is kept, and the two expansion files follow it as steps
  // from 2 to 2.
  EXPECT_EQ(Steps(PatchVersion::SerilizeFromFile(creater.GetTargetPath() + "/version_2.json")->data), "-1>2 2>2 2>2 ");
}

TEST_F(ReleaseTest, AZippedFolderNamesItsEntriesBelowIt) {
  // "b" is written before "a", while the archive must list its entries sorted. Each file holds its
  // own path as text, which shows below whose bytes were read.
  for (const char* name : {"tree/b", "tree/a", "tree/sub/c", "tree/sub/deeper/d"}) folder.Write(name, name);
  PatchCreater::SimpleZipFiles(folder.Path("tree"), folder.Path("one.zip"));
  PatchCreater::SimpleZipFiles(folder.Path("tree"), folder.Path("two.zip"));
  // Equal input must give the same archive byte for byte.
  EXPECT_EQ(files::Read(folder.Path("one.zip")), files::Read(folder.Path("two.zip")));
  const ZipReader zip(folder.Path("one.zip"));
  std::vector<std::string> names;
  for (const ZipEntryInfo& entry : zip.Entries()) names.emplace_back(entry.name);
  EXPECT_THAT(names, testing::ElementsAre("a", "b", "sub/c", "sub/deeper/d"));
  // Entry 2 is "sub/c" in the order just checked. The buffer gets the entry's size before the
  // read.
  Bytes bytes(zip.Entries()[2].size);
  zip.Read(2, bytes);
  EXPECT_EQ(AsText(bytes), "tree/sub/c");

  EXPECT_EQ(PatchVersionCreater::GetPatchVersionFileName(7), "version_7.json");
  EXPECT_EQ(PatchVersionCreater({folder.Path("deploy")}, 3).GetPatchZipFileName(2), "2_3.zip");
}

TEST_F(ReleaseTest, VersionTextsAndRepliesAreReadLeniently) {
  for (const auto& [text, base, res] :
       {std::tuple{"1.5.3.7", 3, 7}, {"7", 0, 7}, {"a.b", 0, 0}, {"1.9999999999", 0, 0}}) {
    EXPECT_THAT(Launcher::Version(text), testing::FieldsAre(base, res, text));
  }
  EXPECT_EQ(log.TakeErrors(":::version="), 3);

  const auto reply = MakeRef<DirServerInfo>();
  EXPECT_EQ(reply->GetMinVersion(), "0.0.0.0");
  // An entry for the asked channel wins over the default ones. Without such an entry the last
  // default counts, so "last" beats "first". An unlisted version has no download at all.
  reply->body.package_download = {
      {"2", "first", "", "default_download"}, {"2", "own", "", "shop"}, {"2", "last", "", "default_download"}};
  EXPECT_EQ(reply->GetPackageDownload("2", "shop")->url, "own");
  EXPECT_EQ(reply->GetPackageDownload("2", "")->url, "last");
  EXPECT_EQ(reply->GetPackageDownload("3", "shop"), nullptr);
}

TEST_F(ReleaseTest, ASignatureGivesItsFilesPathAndHoldsOnlyWhatItsKeysSigned) {
  const SigningKeys first = Signing::MakeKeys(), second = Signing::MakeKeys();
  const std::string file = folder.Write("version_3.json", "{}");
  const std::string path = "main/notset/inner/aos/patches/3/version_3.json";
  FileSignature::Write(file, path, {{"2_3.zip", std::string(64, 'a')}}, std::vector{first.secretKey, second.secretKey});
  const std::string signature = file + ".sig";
  const std::string made = files::ReadText(signature);
  // Signed with two keys, the file is accepted by a reader that holds just one of them, whichever
  // it is.
  for (const std::string& key : {first.publicKey, second.publicKey}) {
    const std::optional<FileSignature> read = FileSignature::Check(file, signature, path, std::vector{key});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sha256, Signing::Sha256(AsBytes("{}")));
    EXPECT_THAT(read->covers, testing::ElementsAre(testing::Pair("2_3.zip", std::string(64, 'a'))));
  }

  // Writes `text` as the signature of the unchanged file and tells whether the first key turns it
  // down for the path asked.
  const auto refused = [&](std::string_view text,
                           std::string_view asked = "main/notset/inner/aos/patches/3/version_3.json") {
    folder.Write("forged.sig", text);
    return !FileSignature::Check(file, folder.Path("forged.sig"), asked, std::vector{first.publicKey});
  };
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string forged = made;
    // `from` must occur in the signature: if it is not found, replace throws, so a pattern that no
    // longer fits fails the test instead of passing unnoticed.
    return forged.replace(forged.find(from), from.size(), to);
  };
  // The same file name of another version, branch or platform, or the name alone, is another file.
  for (const char* other :
       {"main/notset/inner/aos/patches/2/version_3.json", "beta/notset/inner/aos/patches/3/version_3.json",
        "main/notset/inner/ios/patches/3/version_3.json", "version_3.json"}) {
    EXPECT_TRUE(refused(made, other)) << other;
  }
  EXPECT_TRUE(refused(replaced(std::string(64, 'a'), std::string(64, 'b'))));
  EXPECT_TRUE(refused(replaced("path main/", "path main/\npath other\n")));
  // Cut off before the first signature, the text names the right file but nothing vouches for it.
  EXPECT_TRUE(refused(made.substr(0, made.find("ed25519"))));
  EXPECT_TRUE(refused(made + "trailing\n"));
  // Each signature costs a check, so one repeated a hundred thousand times would hold the launcher up: eight at most.
  const size_t signatures = made.find("ed25519");
  const std::string line = made.substr(signatures, made.find('\n', signatures) + 1 - signatures);
  std::string repeated = made;
  // Two keys signed, so two lines are there already. Six more make eight, which is still accepted;
  // the ninth is refused.
  for (int count = 2; count < 8; ++count) repeated += line;
  EXPECT_FALSE(refused(repeated));
  EXPECT_TRUE(refused(repeated + line));
  EXPECT_TRUE(refused(""));
  // The last argument limits how long a signature may be. The path and the covered digest alone
  // take 46 and 64 characters, so 100 is too few, and the log says so.
  EXPECT_FALSE(FileSignature::Check(file, signature, path, std::vector{first.publicKey}, 100));
  EXPECT_EQ(log.TakeErrors("is not read"), 1);

  // Where the server's root is not known, the signed path must end the address's path at a slash.
  const auto endsAccepted = [&](std::string_view addressPath) {
    return FileSignature::CheckEnding(file, signature, addressPath, std::vector{first.publicKey}).has_value();
  };
  EXPECT_TRUE(endsAccepted(path));
  EXPECT_TRUE(endsAccepted(std::string("mirror/") + path));
  // The address ends in the signed text, but "xmain" is another folder than "main".
  EXPECT_FALSE(endsAccepted(std::string("x") + path));
  EXPECT_FALSE(endsAccepted("inner/aos/patches/3/version_3.json"));

  // Paths are checked when signing, so a publisher learns of a bad one at once: empty, absolute,
  // with an empty, "." or ".." part, with a space or with a backslash.
  for (const char* bad : {"", "/main/version_3.json", "main//version_3.json", "main/../version_3.json",
                          "./version_3.json", "main/version 3.json", "main\\version_3.json"}) {
    EXPECT_THROW(FileSignature::Write(file, bad, {}, std::vector{first.secretKey}), FormatFailure) << bad;
  }
  // Nine keys would make a signature longer than the eight that a reader accepts, so it is refused
  // at writing.
  EXPECT_THROW(FileSignature::Write(file, path, {}, std::vector(9, first.secretKey)), FormatFailure);
  // One added space changes the digest of the file, and the signature written for "{}" no longer
  // holds.
  folder.Write("version_3.json", "{ }");
  EXPECT_FALSE(FileSignature::Check(file, signature, path, std::vector{first.publicKey}));
}

TEST_F(ReleaseTest, ThePublishersKeysAreKeptApartAndSignWhatIsPublished) {
  const std::string secret = folder.Path("keys/publisher.key");
  release_signing::MakeKeyFiles(secret);
  EXPECT_EQ(std::filesystem::status(secret).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A second call at the same path must not replace the key that is there.
  EXPECT_THROW(release_signing::MakeKeyFiles(secret), IoFailure);
  const std::vector<std::string> keys = release_signing::ReadSecretKeys(std::vector{secret});
  EXPECT_EQ(Signing::PublicKeyOf(keys[0]), release_signing::ReadPublicKey(secret + ".pub"));
  // The public half is not taken for a secret key.
  EXPECT_THROW(release_signing::ReadSecretKeys(std::vector{secret + ".pub"}), FormatFailure);

  PatchVersionCreater creater({folder.Path("deploy")}, 2);
  folder.Write("deploy/main/notset/inner/aos/app/quorvel_1.0.2.apk", "apk");
  folder.Write("deploy/main/notset/inner/aos/patches/2/main.2.game.obb", "obb");
  // Names the package and the expansion file written above in the version file, from which signing
  // takes the list of files to cover.
  creater.CreateAppVersionFile("game");
  const std::string versionFile = creater.GetTargetPath() + "/version_2.json";
  release_signing::SignVersionFile(creater, 2, keys, "game");
  const std::optional<FileSignature> read =
      FileSignature::Check(versionFile, versionFile + ".sig", "main/notset/inner/aos/patches/2/version_2.json",
                           std::vector{release_signing::ReadPublicKey(secret + ".pub")});
  ASSERT_TRUE(read);
  // Covered files go by their bare names, in the order of those names, though they lie in
  // different folders. Each has the SHA-256 of its bytes.
  EXPECT_THAT(read->covers, testing::ElementsAre(testing::Pair("main.2.game.obb", Signing::Sha256(AsBytes("obb"))),
                                                 testing::Pair("quorvel_1.0.2.apk", Signing::Sha256(AsBytes("apk")))));
  // A file that the version file names must be there to be covered.
  files::Remove(folder.Path("deploy/main/notset/inner/aos/patches/2/main.2.game.obb"));
  EXPECT_THAT([&] { release_signing::SignVersionFile(creater, 2, keys, "game"); },
              testing::ThrowsMessage<IoFailure>(testing::HasSubstr("main.2.game.obb, which is not in the deploy")));
  // A file is signed only as a file of the deploy folder.
  EXPECT_THROW(release_signing::Sign(folder.Path("deploy/main"), folder.Path("deploy/dirserver.json"), keys),
               IoFailure);
  // Published again without a key, the folder holds no signature that would no longer match.
  release_signing::SignVersionFile(creater, 2, {}, "game");
  EXPECT_FALSE(files::IsFile(versionFile + ".sig"));
}

}  // namespace
}  // namespace quorvel
