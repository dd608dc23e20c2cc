#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "foundation/path_tools.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using ConfigTest = test::GameTest;

TEST_F(ConfigTest, KeyedBlocksTakeTheFirstMatchAndGrowAtTheFront) {
  const auto blocks =
      UnitedJson::Parse(R"({"infos": [{"type": "a", "kvs": [{"k": "n", "v": "1"}, {"k": "n", "v": "2"}]}]})", "");
  EXPECT_EQ(blocks->GetInfo("a")->GetIntValue("n"), 1);
  EXPECT_THAT(blocks->GetInfo("a")->GetStringValues("n"), testing::ElementsAre("1", "2"));
  EXPECT_THROW(blocks->GetInfo("a")->GetIntValue("m"), Failure);
  blocks->SetInfo("b", "x", "1");
  blocks->SetInfo("b", "y", "2");
  ASSERT_EQ(blocks->infos[0]->kvs.size(), 2);
  EXPECT_EQ(blocks->infos[0]->kvs[0]->k, "y");
}

constexpr const char* kPackaged = R"({"infos": [
  {"type": "manifest_server", "kvs": [{"k": "main", "v": "http://127.0.0.1:1/dirserver.json"}]},
  {"type": "publisher", "kvs": [{"k": "public_key", "v": "packaged-key"}]},
  {"type": "script_limits", "kvs": [{"k": "max_call_seconds", "v": "3"}, {"k": "max_heap_mib", "v": "64"}]},
  {"type": "download_limits", "kvs": [{"k": "max_unsized_bytes", "v": "5000"}]},
  {"type": "launcher_i18n", "kvs": [{"k": "I18N_Btn_Yes", "v": "Yes"}]}
]})";

/// What a write into the home could try: no limits, another server and another key, beside texts of the player's own.
constexpr const char* kWritten = R"({"infos": [
  {"type": "launcher_i18n", "kvs": [{"k": "I18N_Btn_Yes", "v": "Ja"}]},
  {"type": "manifest_server", "kvs": [{"k": "main", "v": "http://elsewhere/dirserver.json"}]},
  {"type": "publisher", "kvs": [{"k": "public_key", "v": "another-key"}]},
  {"type": "script_limits", "kvs": [{"k": "max_call_seconds", "v": "0"}, {"k": "max_heap_mib", "v": "0"}]},
  {"type": "download_limits", "kvs": [{"k": "max_unsized_bytes", "v": "99999999999"}]},
  {"type": "game_notes", "kvs": [{"k": "seen_intro", "v": "1"}]}
]})";

class GuardedSettingsTest : public ConfigTest {
 public:
  std::string Home() const { return files::Join(PathTools::ProductDataPath(), "launcher_setting.json"); }
  ProductConfig& config = ProductConfig::Instance();
};

TEST_F(GuardedSettingsTest, WhatGuardsTheGameComesFromThePackageAndTheHomeKeepsOnlyThePlayersPart) {
  Boot();
  files::WriteText(Home(), kWritten);
  // Before the package is read, a guarded block of the home counts for nothing.
  config.Reload();
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, ScriptLimits{}.maxCallSeconds);
  EXPECT_EQ(config.Limits().maxUnsizedBytes, DownloadLimits{}.maxUnsizedBytes);
  EXPECT_EQ(config.downLoadUrl, "");
  EXPECT_THROW(config.PublicKeys(), Failure);
  EXPECT_EQ(files::ReadText(Home()), kWritten);

  config.LoadPackageSettings(kPackaged);
  config.Reload();
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, 3);
  EXPECT_EQ(config.GetScriptLimits().maxHeapBytes, size_t{64} << 20);
  EXPECT_EQ(config.Limits().maxUnsizedBytes, 5000);
  EXPECT_THAT(config.PublicKeys(), testing::ElementsAre("packaged-key"));
  EXPECT_EQ(config.downLoadUrl, "http://127.0.0.1:1/dirserver.json");
  EXPECT_THAT(config.LauncherSetting->FindAll("publisher", "public_key"), testing::ElementsAre("packaged-key"));
  EXPECT_EQ(config.LauncherSetting->GetI18n("I18N_Btn_Yes"), "Ja");
  EXPECT_TRUE(log.Contains("differ from the package's in what guards the game"));

  // The home's copy is written again: the package's guarded blocks in the package's order, the player's part kept.
  const Ref<UnitedJson> home = UnitedJson::Parse(files::ReadText(Home()), Home());
  ASSERT_TRUE(home);
  std::vector<std::string> order;
  for (const Ref<UnitedJson::Info>& info : home->infos) order.push_back(info->type);
  EXPECT_THAT(order, testing::ElementsAre("manifest_server", "publisher", "script_limits", "download_limits",
                                          "launcher_i18n", "game_notes"));
  EXPECT_EQ(home->GetInfo("script_limits")->GetStringValue("max_call_seconds"), "3");
  EXPECT_EQ(home->GetInfo("launcher_i18n")->GetStringValue("I18N_Btn_Yes"), "Ja");
  EXPECT_EQ(home->GetInfo("game_notes")->GetStringValue("seen_intro"), "1");
  const std::string rewritten = files::ReadText(Home());
  config.Reload();
  EXPECT_EQ(files::ReadText(Home()), rewritten) << "written again with nothing changed";

  // A script that reads settings of its own takes their texts, never their limits.
  EXPECT_EQ(Lua<std::string>(R"(
    local file = io.open("productdata/mine.json", "w")
    file:write('{"infos": [{"type": "script_limits", "kvs": [{"k": "max_call_seconds", "v": "0"}]},' ..
               '{"type": "launcher_i18n", "kvs": [{"k": "I18N_Btn_Yes", "v": "Oui"}]}]}')
    file:close()
    ProductConfig.Instance:LoadLauncherSeting("productdata/mine.json")
    return ProductConfig.Instance.LauncherSetting:GetI18n("I18N_Btn_Yes"))"),
            "Oui");
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, 3);
}

TEST_F(GuardedSettingsTest, AHomeCopyThatIsMissingDamagedOrChangedOnlyWhereItGuardsIsThePackagesOwnTextAgain) {
  config.LoadPackageSettings(kPackaged);
  for (const std::string& written :
       {std::string(), std::string("{\"infos\": ["), text::Replace(kPackaged, "\"v\": \"3\"", "\"v\": \"0\"")}) {
    SCOPED_TRACE(written);
    files::Remove(Home());
    if (!written.empty()) files::WriteText(Home(), written);
    config.Reload();
    EXPECT_EQ(files::ReadText(Home()), kPackaged);
    EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, 3);
  }
  log.TakeErrors("is not a list of keyed blocks");
}

// Block names may repeat: the package's repeated blocks guard the game, the home's stay the player's, and a home once
// written again is as the package wants it.
TEST_F(GuardedSettingsTest, EveryRepeatedBlockIsKeptAndAHomeWrittenAgainIsLeftAsItIs) {
  Boot();
  config.LoadPackageSettings(R"({"infos": [
    {"type": "publisher", "kvs": [{"k": "public_key", "v": "first-key"}]},
    {"type": "publisher", "kvs": [{"k": "public_key", "v": "second-key"}]},
    {"type": "launcher_i18n", "kvs": [{"k": "I18N_Btn_Yes", "v": "Yes"}]}
  ]})");
  files::WriteText(Home(), R"({"infos": [
    {"type": "publisher", "kvs": [{"k": "public_key", "v": "another-key"}]},
    {"type": "game_notes", "kvs": [{"k": "seen_intro", "v": "1"}]},
    {"type": "game_notes", "kvs": [{"k": "seen_end", "v": "1"}]}
  ]})");
  const auto rewrites = [&] {
    return std::ranges::count_if(log.Entries(), [](const LogEntry& entry) {
      return entry.message.find("differ from the package's in what guards the game") != std::string::npos;
    });
  };
  config.Reload();
  ASSERT_EQ(rewrites(), 1);
  const std::string written = files::ReadText(Home());
  const Ref<UnitedJson> home = UnitedJson::Parse(written, Home());
  ASSERT_TRUE(home);
  std::vector<std::string> blocks;
  for (const Ref<UnitedJson::Info>& info : home->infos) {
    blocks.push_back(info->type + " " + info->kvs.at(0)->k + "=" + info->kvs.at(0)->v);
  }
  EXPECT_THAT(blocks, testing::ElementsAre("publisher public_key=first-key", "publisher public_key=second-key",
                                           "launcher_i18n I18N_Btn_Yes=Yes", "game_notes seen_intro=1",
                                           "game_notes seen_end=1"));
  for (int start = 0; start < 2; ++start) config.Reload();
  EXPECT_EQ(rewrites(), 1);
  EXPECT_EQ(files::ReadText(Home()), written);
}

}  // namespace
}  // namespace quorvel
