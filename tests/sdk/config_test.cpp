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

TEST_F(GuardedSettingsTest, SettingsAreReadWholeWhileWhatOnlyThePackageSetsComesFromThePackage) {
  Boot();
  files::WriteText(Home(), kWritten);
  // Before the package is read, the limits are the defaults and there are no keys, whatever the home says.
  config.Reload();
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, ScriptLimits{}.maxCallSeconds);
  EXPECT_EQ(config.Limits().maxUnsizedBytes, DownloadLimits{}.maxUnsizedBytes);
  EXPECT_THROW(config.PublicKeys(), Failure);

  config.LoadPackageSettings(kPackaged);
  config.Reload();
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, 3);
  EXPECT_EQ(config.GetScriptLimits().maxHeapBytes, size_t{64} << 20);
  EXPECT_EQ(config.Limits().maxUnsizedBytes, 5000);
  EXPECT_THAT(config.PublicKeys(), testing::ElementsAre("packaged-key"));
  // The file itself is read as it stands, every block of it, and left as it is.
  EXPECT_EQ(config.downLoadUrl, "http://elsewhere/dirserver.json");
  EXPECT_THAT(config.LauncherSetting->FindAll("publisher", "public_key"), testing::ElementsAre("another-key"));
  EXPECT_EQ(config.LauncherSetting->GetI18n("I18N_Btn_Yes"), "Ja");
  EXPECT_EQ(config.LauncherSetting->Find("game_notes", "seen_intro"), "1");
  EXPECT_EQ(files::ReadText(Home()), kWritten);

  // A script that reads settings of its own takes them whole, and still never their limits.
  EXPECT_EQ(Lua<std::string>(R"(
    local file = io.open("productdata/mine.json", "w")
    file:write('{"infos": [{"type": "script_limits", "kvs": [{"k": "max_call_seconds", "v": "0"}]},' ..
               '{"type": "launcher_i18n", "kvs": [{"k": "I18N_Btn_Yes", "v": "Oui"}]}]}')
    file:close()
    ProductConfig.Instance:LoadLauncherSeting("productdata/mine.json")
    return ProductConfig.Instance.LauncherSetting:GetI18n("I18N_Btn_Yes"))"),
            "Oui");
  EXPECT_EQ(config.LauncherSetting->Find("script_limits", "max_call_seconds"), "0");
  EXPECT_EQ(config.GetScriptLimits().maxCallSeconds, 3);
}

}  // namespace
}  // namespace quorvel
