/*
 * Carries calls out to the distribution SDK's Java class and brings its messages back to the
 * scripts. DistributionManager forwards each operation to its recorder, which calls the Java
 * method of the same name. In the other direction, SDK passes the platform's texts to
 * CallBackSDKToEngine, which picks a script function by the text's key.
 */
#include "sdk/services/distribution_manager.h"

#include "engine/base/text/text.h"
#include "engine/platform/java_bridge.h"
#include "engine/reflect/registry.h"
#include "sdk/script_calls.h"

namespace quorvel {
namespace {

// The message's key on the left, the function of the script module on the right. A key that is not
// listed is ignored.
constexpr std::pair<std::string_view, std::string_view> kFunctionOfKey[] = {
    {"testKey", "testCallBack"},
    {"finishedSurveys", "finishedSurveys"},
    {"sdk_logout", "sdk_logout"},
    {"needInstallFacebookApp", "needInstallFacebookApp"}};

// Called anew for each operation, so the recorder itself holds no Java object between calls.
Ref<JavaPeer> Java() { return JavaBridge::Open(DistributionRecorderAndroid::JavaClassName); }

}  // namespace

void DistributionRecorderAndroid::Init() { Java()->Call("Init"); }
void DistributionRecorderAndroid::Finish() { Java()->Call("Finish"); }
void DistributionRecorderAndroid::SetDebugMode(bool toggle) { Java()->Call("SetDebugMode", {toggle}); }
void DistributionRecorderAndroid::Login() { Java()->Call("Login"); }
void DistributionRecorderAndroid::Logout() { Java()->Call("Logout"); }
int32_t DistributionRecorderAndroid::GetState() { return Java()->Call<int32_t>("GetState"); }
std::string DistributionRecorderAndroid::GetVersion() { return Java()->Call<std::string>("GetVersion"); }

std::string DistributionRecorderAndroid::CallInterface(const std::string& method, const std::string& json,
                                                       const Bytes& buffer) {
  return Java()->Call<std::string>("CallInterface", {method, json, buffer});
}

void DistributionManager::CallBackSDKToEngine(std::string_view paramStr) {
  // "finishedSurveys(SpLitKEy)12" splits into "finishedSurveys" and "12"; the first part is the
  // key, and the rest is not passed on. Empty parts are dropped, so an empty message yields no key
  // and calls nothing.
  const std::vector<std::string> parts = text::Split(paramStr, "(SpLitKEy)", text::Empties::Drop);
  for (const auto& [key, function] : kFunctionOfKey) {
    if (parts.empty() || parts[0] != key) continue;
    const ScriptTable module = sdk::RequireModule("GamePlay.SDK.SDKManager");
    // The module is also the first argument, which a Lua function declared with a colon receives
    // as self.
    sdk::CallModule(module, function, module);
  }
}

void DescribeDistributionManager(reflect::Registry& types) {
  using D = DistributionManager;
  types.Class<D>("DistributionManager")
      .StaticProperty("Instance", &D::Instance)
      .Method("Init", &D::Init)
      .Method("Finish", &D::Finish)
      .Method("SetDebugMode", &D::SetDebugMode)
      .Method("Login", &D::Login)
      .Method("Logout", &D::Logout)
      .Method("GetState", &D::GetState)
      .Method("GetVersion", &D::GetVersion)
      .Method("CallInterface", &D::CallInterface);
}

}  // namespace quorvel
