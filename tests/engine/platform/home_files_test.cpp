#include <gmock/gmock.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "engine/platform/preferences.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class HomeFilesTest : public testing::Test {
 protected:
  HomeFilesTest() { Folders::Configure(folder.Path("content"), home); }
  ~HomeFilesTest() override { ReleaseGlobals(); }

  std::string At(std::string_view name) const { return files::Join(home, name); }
  /// The entries since the last call that contain `text`.
  int Told(std::string_view text) {
    const std::vector<LogEntry> entries = log.Entries();
    const int count = std::ranges::count_if(entries.begin() + std::exchange(_seen, entries.size()), entries.end(),
                                            [&](const LogEntry& entry) { return text::Contains(entry.message, text); });
    return count;
  }

  test::LogCapture log;
  test::TempFolder folder;
  const std::string home = folder.Path("home");

 private:
  size_t _seen = 0;
};

/// What may stand at a path of the home that a start reads, made at `path`.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> make;
  /// What a read answers: the bytes, or the start of its words.
  const char* read;
};

// Whatever stands where the start reads a file, the read ends at once, and says in words what it found; only a
// regular file, or a link to one, gives bytes.
TEST_F(HomeFilesTest, AReadOfTheHomeEndsAtOnceAndGivesBytesOnlyOfARegularFile) {
  const std::string other = folder.Write("home/other", "7");
  const Damage kDamages[] = {
      {"a file", [](const std::string& path) { files::WriteText(path, "12"); }, "12"},
      {"a link to another file", [&](const std::string& path) { fs::create_symlink(other, path); }, "7"},
      {"missing", [](const std::string&) {}, "is missing"},
      {"a link to nothing", [](const std::string& path) { fs::create_symlink("gone", path); }, "is missing"},
      {"a link to itself", [](const std::string& path) { fs::create_symlink(files::Name(path), path); },
       "cannot be read: Too many levels of symbolic links"},
      {"a link to its folder", [](const std::string& path) { fs::create_symlink(".", path); }, "is a folder, not"},
      {"a folder", [](const std::string& path) { files::CreateFolder(path + "/x"); }, "is a folder, not a file"},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "is a FIFO, not a file"},
      {"a sparse 2 GiB file",
       [](const std::string& path) {
         files::WriteText(path, "1");
         fs::resize_file(path, int64_t{2} << 30);
       },
       "is longer than 64 bytes"},
      {"below a file",
       [](const std::string& path) {
         files::RemoveFolder(files::Parent(path));
         files::WriteText(files::Parent(path), "x");
       },
       "cannot be read: Not a directory"},
  };
  for (const auto& [name, make, read] : kDamages) {
    SCOPED_TRACE(name);
    const std::string path = At("productdata/cur_version");
    files::RemoveFolder(At("productdata"));
    files::Remove(At("productdata"));
    files::CreateFolder(At("productdata"));
    make(path);
    const auto start = std::chrono::steady_clock::now();
    const HomeFiles::Reading reading = HomeFiles::Read(path, 64);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (reading.bytes) {
      EXPECT_EQ(AsText(*reading.bytes), read);
    } else {
      EXPECT_THAT(reading.why, testing::StartsWith(read));
    }
    EXPECT_EQ(reading.Missing(), std::string_view(read) == "is missing");
    // A read that refuses a link at the end never reads through one, whatever it leads to, and reads the rest alike.
    const HomeFiles::Reading own = HomeFiles::Read(path, 64, HomeFiles::LinkAtEnd::Refuse);
    if (HomeFiles::At(path) == HomeFiles::Kind::Link) {
      EXPECT_FALSE(own.bytes);
      EXPECT_EQ(own.error, ELOOP);
    } else {
      EXPECT_EQ(own.bytes, reading.bytes);
      EXPECT_EQ(own.why, reading.why);
    }
    // Asked about, no path throws.
    EXPECT_NO_THROW(HomeFiles::Exists(path));
    EXPECT_NO_THROW(HomeFiles::Reached(path));
  }
}

// Where the start makes a file or a folder, whatever of the wrong kind stands in its way below the home goes, and the
// terminal is told once; the general functions keep their own contracts and clear nothing.
TEST_F(HomeFilesTest, MakingTheWayClearsWhatIsOfTheWrongKindBelowTheHomeOnly) {
  const std::string outside = folder.Write("outside/keep", "mine");
  struct Case {
    const char* name;
    std::function<void()> damage;
    HomeFiles::Way way;
    const char* path;
    const char* removed;
  };
  const Case kCases[] = {
      {"a file where a folder on the way belongs", [&] { files::WriteText(At("storage"), "x"); },
       HomeFiles::Way::Folder, "storage/Android/obb", "storage"},
      {"a file where the folder belongs", [&] { files::WriteText(At("gamedata/data64"), "x"); }, HomeFiles::Way::Folder,
       "gamedata/data64", "gamedata/data64"},
      {"a folder where the file belongs", [&] { files::CreateFolder(At("productdata/cur_version/x")); },
       HomeFiles::Way::File, "productdata/cur_version", "productdata/cur_version"},
      {"a FIFO where the file belongs", [&] { ASSERT_EQ(mkfifo(At("a.download").c_str(), 0644), 0); },
       HomeFiles::Way::File, "a.download", "a.download"},
      {"a link to a folder outside",
       [&] {
         files::RemoveFolder(At("gamedata"));
         fs::create_symlink(folder.Path("outside"), At("gamedata"));
       },
       HomeFiles::Way::File, "gamedata/keep", "gamedata"},
      {"a link to itself on the way",
       [&] {
         files::RemoveFolder(At("productdata"));
         fs::create_symlink("productdata", At("productdata"));
       },
       HomeFiles::Way::File, "productdata/base_version", "productdata"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    for (const char* top : {"storage", "gamedata", "productdata", "a.download"}) {
      if (HomeFiles::At(At(top)) == HomeFiles::Kind::Folder) {
        files::RemoveFolder(At(top));
      } else {
        ::unlink(At(top).c_str());
      }
    }
    files::CreateFolder(At("gamedata"));
    files::CreateFolder(At("productdata"));
    test.damage();
    Told("");
    const std::string made = HomeFiles::MakeWay(At(test.path), test.way);
    EXPECT_EQ(made, At(test.path));
    if (test.way == HomeFiles::Way::Folder) {
      files::CreateFolder(made);
      EXPECT_TRUE(files::IsFolder(made));
    } else {
      files::WriteText(made, "1");
      EXPECT_EQ(HomeFiles::At(made), HomeFiles::Kind::File);
    }
    EXPECT_EQ(Told(fmt::format("{} is of the wrong kind for the launcher, so it is removed", At(test.removed))), 1);
    EXPECT_EQ(Told("wrong kind"), 0);
    EXPECT_EQ(files::ReadText(outside), "mine");
  }

  // A way that is clear is left as it is, and outside the home nothing is removed.
  EXPECT_EQ(HomeFiles::MakeWay(At("gamedata/keep"), HomeFiles::Way::File), At("gamedata/keep"));
  EXPECT_EQ(HomeFiles::MakeWay(outside + "/below", HomeFiles::Way::File), outside + "/below");
  EXPECT_EQ(files::ReadText(outside), "mine");
  EXPECT_EQ(Told("wrong kind"), 0);

  // Where the terminal has heard of the damage already, as a file that cannot be read, the way is made without a
  // second word there.
  ASSERT_EQ(mkfifo(At("productdata/cur_version").c_str(), 0644), 0);
  HomeFiles::Told(At("productdata/cur_version"));
  HomeFiles::MakeWay(At("productdata/cur_version"), HomeFiles::Way::File);
  EXPECT_EQ(HomeFiles::At(At("productdata/cur_version")), HomeFiles::Kind::Missing);
  EXPECT_EQ(Told("wrong kind"), 0);

  // The general functions clear nothing in their way: they fail, as their callers expect.
  files::WriteText(At("storage"), "x");
  EXPECT_THROW(files::CreateFolder(At("storage/Android")), IoFailure);
  EXPECT_EQ(files::ReadText(At("storage")), "x");
  files::CreateFolder(At("place/x"));
  EXPECT_FALSE(files::TryRead(At("place")));
  EXPECT_TRUE(files::IsFolder(At("place/x")));
}

/// Runs `run` in a child as the user "nobody" where the test runs as root, whom modes do not hold back.
void AsOrdinaryUser(const std::function<void()>& run) {
  if (geteuid() != 0) return run();
  EXPECT_EXIT(
      {
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
          std::_Exit(2);
        run();
        std::_Exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// Preferences that their owner cannot read are the player's still: the start keeps them as they are, says where they
// are and what to do, and stores nothing over them; once readable again they are all there.
TEST_F(HomeFilesTest, PreferencesThatTheirOwnerCannotReadAreKeptAndNamed) {
  const std::string path = At("preferences.json");
  Preferences::WriteInt("volume", 7);
  ReleaseGlobals();
  Folders::Configure(folder.Path("content"), home);
  const std::string stored = files::ReadText(path);
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  ASSERT_EQ(lchown(home.c_str(), 65534, 65534), 0);
  ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
  fs::permissions(path, fs::perms::none);
  AsOrdinaryUser([&] {
    EXPECT_EQ(Preferences::ReadInt("volume", 1), 1);
    Preferences::WriteInt("volume", 2);
    EXPECT_TRUE(log.Contains(fmt::format("The preferences in {} cannot be read, so they are kept as they are", path)));
  });
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(files::ReadText(path), stored);
  ReleaseGlobals();
  Folders::Configure(folder.Path("content"), home);
  EXPECT_EQ(Preferences::ReadInt("volume", 1), 7);
}

// Preferences that are no file (a FIFO, a link to themselves) hold nothing to keep: they start afresh without a wait,
// the removal is told, and the next change is stored.
TEST_F(HomeFilesTest, PreferencesThatAreNoFileStartAfreshAndAreStored) {
  const std::string path = At("preferences.json");
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link to itself");
    ReleaseGlobals();
    Folders::Configure(folder.Path("content"), home);
    ::unlink(path.c_str());
    if (fifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_symlink("preferences.json", path);
    }
    EXPECT_EQ(Preferences::ReadInt("volume", 1), 1);
    EXPECT_EQ(Told(fmt::format("{} is of the wrong kind for the launcher", path)), 1);
    Preferences::WriteInt("volume", 3);
    EXPECT_EQ(HomeFiles::At(path), HomeFiles::Kind::File);
    ReleaseGlobals();
    Folders::Configure(folder.Path("content"), home);
    EXPECT_EQ(Preferences::ReadInt("volume", 1), 3);
  }
}

}  // namespace
}  // namespace quorvel
