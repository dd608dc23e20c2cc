#include <gmock/gmock.h>

#include "actions/action_files.h"
#include "cutscene/core/records/cinema_data.h"
#include "cutscene/register.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/platform/zip_reader.h"
#include "engine/script/script_state.h"
#include "foundation/path_tools.h"
#include "launcher/versions/check_list.h"
#include "launcher/versions/patch_version.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/chunks/directions.h"
#include "resources/mapping/asset_dependence.h"
#include "resources/mapping/hash_code_mapping.h"
#include "resources/mapping/in_pack_loader.h"
#include "resources/packages/package_file.h"
#include "resources/packages/package_file_builder.h"
#include "resources/raw/zip_file_with_index.h"
#include "sdk/config/product_config.h"
#include "stage/stage_resource_manager.h"
#include "support/corruption.h"
#include "support/engine_test.h"
#include "ui/localisation/language_file.h"

namespace quorvel {
namespace {

// Under the sanitizer each reader gets a few thousand mutations, bounded by processor seconds; the plain build runs a
// short pass, so that the everyday tests stay quick.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMutations = 3000;
constexpr double kBudgetSeconds = 5;
#else
constexpr int kMutations = 300;
constexpr double kBudgetSeconds = 2;
#endif

/// The seed of the run's first pass: the one that the run is given with `--gtest_random_seed`, else 1. Each pass
/// names the seed of a mutation it fails on, which a run given that seed meets again.
uint64_t FirstSeed() {
  const int32_t given = GTEST_FLAG_GET(random_seed);
  return given > 0 ? static_cast<uint64_t>(given) : 1;
}

/// The packed sample's files, as the launcher unpacks them and as its server offers them.
std::string Sample(std::string_view path) { return files::Join(QUORVEL_SAMPLE_GAME, path); }
std::string GameData(std::string_view path) { return Sample(files::Join("buildin/gamedata", path)); }

Bytes EntryOf(const std::string& zip, std::string_view name) {
  const ZipReader archive(zip);
  const int32_t index = archive.Find(name);
  if (index < 0) Fail<KeyFailure>("{} holds no {}", zip, name);
  return archive.Read(index);
}

class ReaderFuzzTest : public test::EngineTest {
 protected:
  /// Writes without waiting for the disk, as thousands of cases do.
  std::string Put(std::string_view name, ByteView bytes) const {
    const std::string path = folder.Path(name);
    files::File(path, files::File::Mode::Create).Write(bytes);
    return path;
  }

  /// Each of `paths` gets its share of the mutations.
  void Fuzz(const std::vector<std::string>& paths, const std::function<void(const std::string&, ByteView)>& read) {
    for (uint64_t seed = FirstSeed(); const std::string& path : paths) {
      SCOPED_TRACE(path);
      const Bytes valid = files::Read(path);
      // The sample's own file reads cleanly, so that the damaged ones reach past the first check.
      log.TakeErrors();
      read(path, valid);
      EXPECT_EQ(log.TakeErrors(), 0);
      const int fed = test::ExpectSurvivesFuzzing(
          valid, [&](ByteView bytes) { read(path, bytes); }, kMutations / std::ssize(paths),
          kBudgetSeconds / std::ssize(paths), seed++);
      EXPECT_GT(fed, 0);
      RecordProperty(files::Name(path), fed);
    }
    log.TakeErrors();
  }
};

TEST_F(ReaderFuzzTest, ZipPacks) {
  Fuzz({GameData("script64/gameplay.zip"), GameData("data64/cinema.zip"), GameData("data64/gfxaction.zip")},
       [&](const std::string&, ByteView bytes) {
         const ZipReader archive(Put("pack.zip", bytes));
         Bytes piece(512);
         for (size_t index = 0; index < archive.Entries().size(); ++index) {
           try {
             archive.Read(index);
             ZipEntryStream stream = archive.Open(index);
             while (stream.Read(piece) != 0) {
             }
           } catch (const Failure&) {
             // One damaged entry leaves the others to be read.
           }
         }
       });
}

TEST_F(ReaderFuzzTest, ZipIndexesNeverFindAnotherEntry) {
  Fuzz({GameData("script64/gameplay.zip.index"), GameData("script64/tour.zip.index"),
        GameData("data64/cinema.zip.index")},
       [&](const std::string& path, ByteView bytes) {
         HashCodeMappingInt::FromBytes(bytes);
         const std::string zip = path.substr(0, path.size() - ZipFileWithIndex::INDEX_EXT.size());
         const ZipFileWithIndex pack(zip, Put("pack.index", bytes));
         for (const ZipEntryInfo& entry : pack.Entries()) {
           const int32_t found = pack.FindEntry(entry.name);
           if (found >= 0) {
             EXPECT_EQ(pack.Entries()[found].name, entry.name);
           }
         }
       });
}

TEST_F(ReaderFuzzTest, PackageFiles) {
  // The sample ships zip packs, so its data files are put into a package here, as the build would.
  std::vector<PackageFileBuilder::NameAndPath> items;
  for (const std::string& path : files::ListFiles(GameData("data64"), files::Depth::Top, "*.zip")) {
    items.emplace_back(files::Name(path), path);
  }
  const std::string out = folder.Path("package");
  PackageFileBuilder::Build("", items, out);
  Fuzz({files::Join(out, "pkg.ipkg")}, [&](const std::string& path, ByteView bytes) {
    files::File(path, files::File::Mode::Create).Write(bytes);
    const PackageFile package(out, "pkg");
    for (const auto& item : items) package.ReadBytes(item.name);
  });
}

TEST_F(ReaderFuzzTest, ResourceMappings) {
  Fuzz({GameData("asset/res_mapping.byte"), GameData("script64/res_mapping.byte"), GameData("data64/res_mapping.byte")},
       [&](const std::string&, ByteView bytes) {
         HashCodeMapping table;
         InPackLoader::FillMappingByte({Put("res_mapping.byte", bytes)}, table);
         table.GetPack("gameplay/main.lua");
       });
}

TEST_F(ReaderFuzzTest, DependenceTries) {
  const std::string base = GameData("asset/merged_asset_dependence_asset.txt");
  const std::string data = base + ".byte", trie = base + ".trietree";
  Fuzz({data, trie}, [&](const std::string& path, ByteView bytes) {
    const std::string damaged = Put("damaged", bytes);
    const auto mapping = path == data ? AssetDependenceAssetMappingRunningTimeTrieTree::GetFromFile(damaged, trie)
                                      : AssetDependenceAssetMappingRunningTimeTrieTree::GetFromFile(data, damaged);
    for (int32_t id = 0; id < 64; ++id) {
      if (const auto name = mapping->GetString(id)) mapping->GetAsset(*name);
    }
  });
}

TEST_F(ReaderFuzzTest, ScriptChunks) {
  const Bytes source = EntryOf(GameData("script64/main.zip"), "Init.lua");
  const auto lua = MakeRef<ScriptState>();
  // A damaged script may loop for good or fill the heap, as any script may.
  lua->SetLimits({.maxCallSeconds = 0.25, .maxHeapBytes = size_t{64} << 20});
  // Byte code carries the name that it was made with, so a chunk that the loader made from it would show this one.
  const auto dump = lua->Load("return string.dump(assert(load((...), '=dumped')))").Call<std::string>(AsText(source));
  std::string fed;
  lua->readFile = [&](std::string_view) -> std::optional<std::string> { return fed; };
  // The loader of the game's own scripts compiles the chunk, and what it lets through runs, with nothing to reach.
  // Answers nil when it refuses the chunk, else whether it took it for text: the chunk has the loader's own name, and
  // Lua's own loader of text compiles the same bytes.
  const ScriptFunction load = lua->Load(R"(
    local fed = ...
    local loaded, chunk = pcall(package.loaders[2], "Init")
    if not loaded or type(chunk) ~= "function" then return nil end
    local text = debug.getinfo(chunk, "S").source == "@Init" and load(fed, "=text", "t") ~= nil
    pcall(setfenv(chunk, {}))
    return text)");
  const std::string text = Put("Init.lua", source), dumped = Put("Init.luac", AsBytes(dump));
  Fuzz({text, dumped}, [&](const std::string&, ByteView bytes) {
    fed = AsText(bytes);
    // Byte code is refused however it is damaged, so whatever compiles was text and no byte code ever runs.
    EXPECT_NE(load.Call<std::optional<bool>>(fed), false) << "a chunk that is no text was compiled";
  });
}

// Scripts that nest each way by which Lua reaches Lua again through C, deeper than any stack holds, and as deep as
// scripts really go: coroutines in coroutines, callbacks in callbacks, the library's functions that call back, and
// the metamethods that they run. However damaged, a chunk of them ends, and the state goes on.
TEST_F(ReaderFuzzTest, NestedScripts) {
  constexpr std::string_view kNested = R"(local shapes = {
  function(n) return coroutine.wrap(nest)(n - 1) end,
  function(n) local ok, r = coroutine.resume(coroutine.create(nest), n - 1) if not ok then error(r, 0) end return r end,
  function(n) return coroutine.wrap(function() local ok, r = coroutine.resume(coroutine.create(nest), n - 1)
    if not ok then error(r, 0) end return r end)() end,
  function(n) local r ("x"):gsub("x", function() r = nest(n - 1) end) return r end,
  function(n) local r ("x"):gsub("x", setmetatable({}, {__index = function() r = nest(n - 1) end})) return r end,
  function(n) local r table.sort({1, 2}, function(a, b) r = r or nest(n - 1) return a < b end) return r end,
  function(n) local r local order = {__lt = function() r = r or nest(n - 1) return false end}
    table.sort({setmetatable({}, order), setmetatable({}, order)}) return r end,
  function(n) local r table.foreachi({1}, function() r = nest(n - 1) end) return r end,
  function(n) return string.format("%s", setmetatable({}, {__tostring = function() return nest(n - 1) end})) end,
  function(n) local r os.time(setmetatable({}, {__index = function(_, key) if key == "day" then r = nest(n - 1) end return 1 end})) return r end,
  function(n) local name = "nested" .. n package.loaded[name], package.preload[name] = nil, function() return nest(n - 1) end
    local ok, r = pcall(require, name) package.loaded[name], package.preload[name] = nil if not ok then error(r, 0) end return r end,
  function(n) local r load(function() r = r or nest(n - 1) end) return r end,
  function(n) local r, own = nil, {}
    -- The listeners further out hear it too, and let the newest answer.
    local function heard() if listening == own then listening, r = nil, {pcall(nest, n - 1)} end end
    listening = own UpdateEvent:Add(heard) UpdateEvent:Raise(0, 0) UpdateEvent:Remove(heard)
    if not r[1] then error(r[2], 0) end return r[2] end,
  function(n) return socket.protect(function() return nest(n - 1) end)() end,
  function(n) local r, tcp = nil, socket.tcp4()
    tcp:setoption("linger", setmetatable({}, {__index = function(_, key) r = r or nest(n - 1) return key == "on" or 1 end}))
    tcp:close() return r end,
  -- The library's own function, from an upvalue or from the stack inside its own callback, is not to be had.
  function(n) local raw = debug.getupvalue and select(2, debug.getupvalue(string.gsub, 2)) or string.gsub
    local r raw("x", "x", function() r = nest(n - 1) end) return r end,
  function(n) local r ("x"):gsub("x", function() local raw = debug.getinfo(2, "f").func or string.gsub
    raw("x", "x", function() r = nest(n - 1) end) end) return r end,
  function(n) local r if module then module("nested" .. n, function() r = nest(n - 1) end) else r = nest(n - 1) end
    return r end,
  function(n) if debug.debug then debug.debug() end socket.sleep(0.001) return nest(n - 1) end,
  -- A socket's own wait, which its script bounds here: damaged away, it ends with the call's time.
  function(n) local s = socket.tcp() s:bind("127.0.0.1", 0) s:listen(1) s:settimeout(0.001) s:accept() s:close()
    return nest(n - 1) end,
}
local depth = 0
function nest(n)
  if n <= 0 then return "bottom" end
  depth = depth + 1
  return shapes[depth % #shapes + 1](n)
end
for round = 1, #shapes do
  depth = round
  assert(nest(60) == "bottom")
  local ok, message = pcall(nest, 1e6)
  assert(not ok and tostring(message):find("C stack overflow"), message)
end
)";
  const auto lua = MakeRef<ScriptState>();
  // The chunk as it stands runs under a limit that it never meets, however slow or busy the machine (it takes most of
  // a second here, mostly in its sockets' waits); a damaged one under a limit that ends it soon.
  constexpr ScriptLimits kWhole{.maxCallSeconds = 600, .maxHeapBytes = size_t{64} << 20};
  constexpr ScriptLimits kDamaged{.maxCallSeconds = 1, .maxHeapBytes = kWhole.maxHeapBytes};
  lua->SetLimits(kWhole);
  // Only what the shapes use is within reach.
  // Each chunk's listeners are taken off the state's event after it, by a call of their own, so that one that a
  // damaged chunk leaves there (its Remove damaged away) is not met by the chunks after it.
  const ScriptFunction run = lua->Load(R"(
    local socket = require "socket.core"
    Added = {}
    local event = {Add = function(_, listener) Added[#Added + 1] = listener UpdateEvent:Add(listener) end,
                   Remove = function(_, listener) UpdateEvent:Remove(listener) end,
                   Raise = function(_, ...) UpdateEvent:Raise(...) end}
    local reach = {coroutine = coroutine, string = string, table = table, os = {time = os.time}, require = require,
                   package = {preload = package.preload, loaded = package.loaded}, load = load, pcall = pcall,
                   error = error, assert = assert, select = select, setmetatable = setmetatable, tostring = tostring,
                   UpdateEvent = event, socket = {protect = socket.protect, sleep = socket.sleep, tcp = socket.tcp,
                   tcp4 = socket.tcp4}, debug = debug, module = module}
    local chunk = load((...), "=nested")
    if not chunk then return nil end
    reach._G = reach
    local ran, message = pcall(setfenv(chunk, reach))
    return ran or tostring(message))");
  const ScriptFunction forget =
      lua->Load("for _, listener in ipairs(Added) do UpdateEvent:Remove(listener) end Added = {}");
  // A damaged chunk that runs past the time limit may be ended outside its pcall too: that is how it ends.
  const auto nested = [&](std::string_view source) {
    std::string result;
    try {
      result = run.Call<reflect::Value>(source).ToString();
    } catch (const std::exception& failure) {
      result = failure.what();
    }
    forget.Call<reflect::Value>();
    return result;
  };
  // The chunk as it stands runs through.
  EXPECT_EQ(nested(kNested), "True");
  lua->SetLimits(kDamaged);
  const int fed = test::ExpectSurvivesFuzzing(
      AsBytes(kNested), [&](ByteView bytes) { nested(AsText(bytes)); }, kMutations, kBudgetSeconds, FirstSeed());
  EXPECT_GT(fed, 0);
  RecordProperty("seed", std::to_string(FirstSeed()));
  lua->SetLimits(kWhole);
  EXPECT_EQ(nested(kNested), "True");
  log.TakeErrors();
}

TEST_F(ReaderFuzzTest, ActionData) {
  const std::string actions =
      Put("gfxaction.bytes", EntryOf(GameData("data64/gfxaction.zip"), "gfxaction/gfxaction.bytes"));
  Fuzz({actions}, [](const std::string&, ByteView bytes) { action_files::ReadBinary(bytes); });
}

TEST_F(ReaderFuzzTest, Cutscenes) {
  InstallCutscenePlugins();
  const std::string generated = files::Join(QUORVEL_SAMPLE_GENERATED, "assets/prefab/cinema/animation");
  Fuzz({files::Join(generated, "shore_day.bytes"), files::Join(generated, "shore_night_low.bytes")},
       [](const std::string&, ByteView bytes) {
         ByteReader reader(bytes);
         MakeRef<cinema::CinemaData>()->Read(reader);
       });
}

TEST_F(ReaderFuzzTest, StageFile) {
  StageResourceManager& stage = StageResourceManager::Instance();
  const std::string path = files::Join(PathTools::GameDataPath(), StageResourceManager::PackedFileName(1));
  files::Copy(GameData(StageResourceManager::PackedFileName(1)), path);
  const auto read = [&] {
    stage.Destroy();
    stage.InitStage(1);
    const bool whole = !stage.ReadCellBytes().heights.empty();
    for (const int id : {1, 5, 100, int{StageResourceManager::BOLCK_INDEX}}) stage.ReadBytes(id);
    return whole;
  };
  EXPECT_TRUE(read());
  EXPECT_EQ(log.TakeErrors(), 0);
  RecordProperty("patches", test::ExpectSurvivesPatching(path, read, kMutations, kBudgetSeconds));
  stage.Destroy();
  log.TakeErrors();
}

TEST_F(ReaderFuzzTest, NavigationFile) {
  const std::string path = Put("navigation.fb", files::Read(GameData("resource/chunked_nav_combined_1.fb")));
  // One grid serves every case: its cells cost far more to make than a file costs to read.
  const auto grid = MakeRef<nav::ChunkedNavigation>();
  const auto read = [&] {
    if (!grid->Init(1024, 1024, nav::CHUNK_SIZE, path)) return false;
    // Chunks from all over the file, then a path that loads its own.
    for (uint32_t index = 0; index < grid->ChunkXCount() * grid->ChunkZCount(); index += 211) grid->GetChunk(index);
    grid->FindPathSync2(500, 500, 520, 510);
    return true;
  };
  EXPECT_TRUE(read());
  EXPECT_EQ(log.TakeErrors(), 0);
  RecordProperty("patches", test::ExpectSurvivesPatching(path, read, kMutations, kBudgetSeconds));
  log.TakeErrors();
}

TEST_F(ReaderFuzzTest, LanguageFiles) {
  I18NTemplate& texts = I18NTemplate::Instance();
  const std::string folder = files::Join(PathTools::GameDataPath(), "data");
  files::Copy(GameData("data/en-us.lang"), files::Join(folder, "en-us.lang"));
  texts.InitLanguage("en-US");
  std::optional<std::string> menu;
  texts.GetI18NByKey("hud_menu", menu);
  EXPECT_EQ(menu, "Menu");
  Fuzz({GameData("data/en-us.lang"), GameData("data/zh-cn.lang")}, [&](const std::string& path, ByteView bytes) {
    // The file is named in lower case, and holds its code as written: "en-US".
    const std::string name = files::Stem(path);
    files::File(files::Join(folder, name + ".lang"), files::File::Mode::Create).Write(bytes);
    texts.InitLanguage(name.substr(0, 3) + text::ToUpper(name.substr(3)));
    std::optional<std::string> found;
    for (const char* key : {"hud_menu", "menu_story", "CINEMA_STORY_BUBBLE", "absent"}) texts.GetI18NByKey(key, found);
  });
}

TEST_F(ReaderFuzzTest, Json) {
  Fuzz({GameData("asset/res_mapping.json"), GameData("builtin/GameI18N/GameI18NConfig.json"),
        Sample("deploy/dirserver.json")},
       [](const std::string&, ByteView bytes) { Json::Parse(AsText(bytes)); });
}

TEST_F(ReaderFuzzTest, LauncherFiles) {
  // The version numbers come from the build, so the files are found by their patterns.
  const auto find = [](std::string_view pattern) {
    const auto found = files::ListFiles(Sample("deploy"), files::Depth::All, pattern);
    if (found.empty()) Fail<KeyFailure>("The sample's server offers no {}", pattern);
    return found.back();
  };
  const std::string setting = Sample("buildin/productdata/launcher_setting.json");
  const std::string version = find("version_*.json");
  const std::string checkList = find("all_files_check_list_*.txt");
  const std::string dirServer = Sample("deploy/dirserver.json");
  Fuzz({setting, version, checkList, dirServer}, [&](const std::string& path, ByteView bytes) {
    const std::string damaged = Put(files::Name(path), bytes);
    if (path == setting) ProductConfig::Instance().LoadLauncherSeting(damaged);
    if (path == version) PatchVersion::SerilizeFromFile(damaged);
    if (path == checkList) CheckList::Read(damaged);
    if (path == dirServer) ProductConfig::Instance().LoadDirServerInfo(damaged);
  });
}

}  // namespace
}  // namespace quorvel
