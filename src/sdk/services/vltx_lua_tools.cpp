/*
 * Registers the script-facing class of a publisher SDK and answers its calls without that SDK.
 * Group operations log their arguments, many others are bound to shared stubs that differ only in
 * argument count and result type, and the picture shares still take the photo. The binding helpers
 * build these functions from templates, so a script name and its argument count are all that a new
 * entry needs. A change of application only records the wanted state and its data in shared static
 * fields, for the main state to pick up.
 */
#include "sdk/services/vltx_lua_tools.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "sdk/absent_calls.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk_share_manager.h"

namespace quorvel {
namespace {

using sdk::kAbsent;
using Text = std::string;

// The string is a template argument by reference, so each text gets its own plain getter without a
// capture. It reads the string when called, and a value set after registration is still seen.
template <const std::string& kText>
Text AccountText() {
  return kText;
}

void DescribeAccountTexts(auto& tools) {
  using V = VLTXLuaTools;
  tools.StaticProperty("SdkRoleName", &AccountText<V::_roleName>)
      .StaticProperty("SdkRoleSex", &AccountText<V::_roleSex>)
      .StaticProperty("SdkRolePictureSmall", &AccountText<V::_rolePictureSmall>)
      .StaticProperty("SdkRolePictureMiddle", &AccountText<V::_rolePictureMiddle>)
      .StaticProperty("SdkRolePictureLarge", &AccountText<V::_rolePictureLarge>)
      .StaticProperty("SdkRoleGpsCity", &AccountText<V::_roleGpsCity>)
      .StaticProperty("SdkAppleEmail", &AccountText<V::_apple_email>)
      .StaticProperty("SdkAppleNamePrefix", &AccountText<V::_apple_namePrefix>)
      .StaticProperty("SdkAppleGivenName", &AccountText<V::_apple_givenName>)
      .StaticProperty("SdkAppleMiddleName", &AccountText<V::_apple_middleName>)
      .StaticProperty("SdkAppleFamilyName", &AccountText<V::_apple_familyName>)
      .StaticProperty("SdkAppleNameSuffix", &AccountText<V::_apple_nameSuffix>)
      .StaticProperty("SdkAppleNickname", &AccountText<V::_apple_nickname>);
}

// Lets a string literal be a template argument, which a plain character pointer to a literal
// cannot be. The size is deduced from the literal and includes the terminating zero, so `text` can
// be used as a C string.
template <size_t kSize>
struct Name {
  constexpr Name(const char (&given)[kSize]) { std::copy_n(given, kSize, text); }
  char text[kSize];
};

// The indices serve only to repeat the argument type, giving a function with exactly that many
// parameters. Two arguments with the texts a and b are logged as the name, a space and "a,b".
template <Name kName, size_t... I>
void LogCall(sdk::AnyArgument<I>... arguments) {
  const std::vector<std::string> texts{arguments.ToString()...};
  // With no arguments the name is printed alone, without a trailing space.
  if (texts.empty()) return Console::WriteLine("{0}", std::string_view(kName.text));
  Console::WriteLine("{0} {1}", std::string_view(kName.text), text::Join(texts, ","));
}

/// Binds an operation of `kCount` arguments that only logs them.
template <Name kName, size_t kCount>
void Logged(auto& tools) {
  // The sequence turns the count into the indices 0 to `kCount` - 1; a count of 3 binds LogCall
  // with 0, 1, 2, and a count of 0 binds it with no parameters.
  [&]<size_t... I>(std::index_sequence<I...>) { tools.StaticMethod(kName.text, &LogCall<kName, I...>); }
  (std::make_index_sequence<kCount>());
}

// One stub serves all the names in a list, so the names in one call must share both argument count
// and result type.
template <size_t kCount, class Result = void>
void Absent(auto& tools, std::initializer_list<const char*> names) {
  for (const char* name : names) tools.StaticMethod(name, kAbsent<kCount, Result>);
}

/// Of a big-picture share only the capture is left. `Unused` are the texts before the capture's own arguments.
template <bool kTraced, class... Unused>
void SharePicture(Unused..., bool isNeedPhoto, int screenW, int screenH, int texW, int texH, int photoType,
                  Text texName, bool isSelRect, int relativeW, int relativeH) {
  const auto trace = [](int step) {
    if (kTraced) Console::WriteLine("BigPictureShareKPSendToZXSession {0}", step);
  };
  trace(1);
  // Without a photo nothing is captured, and a traced call logs step 1 alone.
  if (!isNeedPhoto) return;
  trace(2);
  SDKShareManager::GetPhoto(screenW, screenH, texW, texH, photoType, texName, isSelRect, relativeW, relativeH);
  trace(3);
}

// The pack stands before the other parameters, where it cannot be deduced, so the pointer's type
// spells out the whole signature. Ten parameters are fixed: with three unused texts the bound
// function takes 13 arguments, and the scripts must pass the texts first.
template <bool kTraced, class... Unused>
constexpr void (*kSharePicture)(Unused..., bool, int, int, int, int, int, Text, bool, int,
                                int) = &SharePicture<kTraced, Unused...>;

int GetLauncherPrivilege() {
  Console::WriteLine("GetLauncherPrivilege0");
  return 0;
}

// The number is the argument count that the scripts' call is bound with. These operations return
// nothing, so a script learns no outcome from them.
void DescribeGroups(auto& tools) {
  Logged<"QueryQvGroupMemberInfo", 2>(tools);
  Logged<"CreateQvGroup", 3>(tools);
  Logged<"QueryQvGroupStatus", 2>(tools);
  Logged<"UnbindQvGroup", 1>(tools);
  Logged<"ZXCreateBindGroupV2", 10>(tools);
  Logged<"ZXGetGroupInfoV2", 1>(tools);
  Logged<"ZXJoinGroupV2", 10>(tools);
  Logged<"ZXUnlinkGroup", 6>(tools);
  Logged<"BindExistZXGroupV2", 8>(tools);
  Logged<"GetZXGroupCodeV2", 3>(tools);
  Logged<"QueryBindGuildV2", 2>(tools);
  Logged<"GetZXGroupListV2", 0>(tools);
  Logged<"RemindGuildLeaderV2", 10>(tools);
  Logged<"SendQvGroupMessage", 9>(tools);
}

// The lists are grouped by argument count, then by result type where a script expects a value
// back. Moving a name to another list changes the signature that its callers see.
void DescribeAbsent(auto& tools) {
  Absent<0>(tools, {"WrenletPushClear"});
  Absent<1>(tools, {"WrenletPushSetTag", "WrenletPushDeleteTag", "OpenUrlCommon", "OpenUrlScreenLandSpace",
                    "OpenUrlScreenPorTrait", "OpenUrlScreenSensor", "OpenFullScreenWebViewWithJson",
                    "LoginSceneSuccessForPelor", "ChangeAccount", "zolbytest", "KPReportTesmar",
                    "LoginParameterSetPermission", "HighFPSMode"});
  Absent<2>(tools, {"JoinQvGroup", "PayMorvantForAndroid", "SaveToTextureByTextureData"});
  Absent<3>(tools, {"WrenletPushLocal", "PayDirectItem", "OnLaunchNetMarketing", "KPAddGameFriendToZX"});
  Absent<4>(tools, {"PayDirectItem_offerId", "StructedShareKPSendToZXSession"});
  Absent<5>(tools, {"StructedShareKPSendToZXNubra", "ZemboShareKPSendToZXSession"});
  Absent<6>(tools, {"StructedShareKPSendToPelgra"});
  Absent<7>(tools, {"KPSendToQVGameFriend", "URLShareKPSendToPelgraSession", "URLShareKPSendToPelgraTimeline"});
  Absent<9>(tools, {"KPSendToZXGameFriend", "SendToQVWithMiniApp"});
  Absent<7, bool>(tools, {"PayMorvantForIos"});
  Absent<8, bool>(tools, {"PayMorvantForIos_offerId"});
  Absent<0, Text>(tools, {"PayToken", "PayPFKey", "PayPF"});
  Absent<0, int>(tools, {"Platform"});
  Absent<1, int>(tools, {"isPlatFormInstalled"});
}

}  // namespace

void VLTXLuaTools::ChangeApplication(std::optional<MainState::ApplicationData> application_data) {
  MainState::ApplicationTypeToChange = static_cast<int>(MainState::ApplicationState::Launcher);
  // Missing data replace those of an earlier request with a default object, so old values cannot
  // leak into this change.
  MainState::ApplicationDataToChange() = application_data.value_or(MainState::ApplicationData());
  // The word "null" tells missing data from data that were given but are empty. Each value is
  // followed by a comma, so 1.2 and 1.0 are shown as "1.2,1.0,".
  std::string shown = application_data ? "" : "null";
  for (const reflect::Value& value : MainState::ApplicationDataToChange()) shown += value.ToString() + ",";
  Console::WriteLine("VLTXLuaTool:ChangeApplication() application_data={0}", shown);
}

void DescribeVLTXLuaTools(reflect::Registry& types) {
  auto tools = types.StaticClass("VLTXLuaTools");
  DescribeAccountTexts(tools);
  DescribeGroups(tools);
  DescribeAbsent(tools);
  // The product settings are read inside the lambdas, on each call, so registration does not
  // depend on them being loaded.
  tools.StaticMethod("ChangeApplication", &VLTXLuaTools::ChangeApplication)
      .StaticMethod("GetLauncherPrivilege", &GetLauncherPrivilege)
      .StaticMethod("GetProductPurpose", [] { return ProductConfig::Instance().ProductInfo.ProductPurpose; })
      .StaticMethod("GetUpdateDirserverUrlByParams",
                    [](Text purpose, Text version, Text openid, Text os, Text source) {
                      return ProductConfig::Instance().GetDirserverUrlByParams(purpose, version, openid, os, source);
                    })
      .StaticMethod("BigPictureShareKPSendToZXNubra", kSharePicture<false, Text>)
      .StaticMethod("BigPictureShareKPSendToZXSession", kSharePicture<true, Text>)
      .StaticMethod("BigPictureShareKPSendToZXNubraMsgExt", kSharePicture<false, Text, Text, Text>)
      .StaticMethod("BigPictureShareKPSendToPelgraSession", kSharePicture<false, Text, Text, Text, Text>)
      .StaticMethod("BigPictureShareKPSendToPelgraTimeline", kSharePicture<false, Text, Text, Text, Text>);
}

}  // namespace quorvel
