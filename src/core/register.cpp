#include "core/register.h"

#include "core/defines.h"
#include "core/diagnostics/father.h"
#include "core/diagnostics/probe_components.h"
#include "core/diagnostics/profiling.h"
#include "core/logging/client_log_uploader.h"
#include "core/logging/log_uploader.h"
#include "core/scripting/lua_call_helpers.h"
#include "core/scripting/script_manager.h"
#include "engine/platform/java_bridge.h"
#include "engine/reflect/registry.h"
#include "foundation/engine_util.h"
#include "foundation/file_util.h"
#include "foundation/instance_creator.h"

namespace quorvel {
namespace {

/// The desktop's answer to the Java logger: its lines go to the engine's log.
void DefineJavaLogger() {
  constexpr std::pair<const char*, LogKind> kLevels[] = {{"Logv", LogKind::Info},  {"Logi", LogKind::Info},
                                                         {"Logd", LogKind::Info},  {"Logw", LogKind::Warning},
                                                         {"Loge", LogKind::Error}, {"Logwtf", LogKind::Assert}};
  JavaPeer& logger = JavaBridge::Define(Father::AndroidLogger::kClassName);
  for (const auto& [method, kind] : kLevels) {
    logger.DefineMethod(method, [kind = kind](const JavaArguments& arguments) {
      Log::Write(kind, JavaCast<std::string>(At(arguments, 0)));
      return JavaValue();
    });
  }
  logger.DefineLogged("SetTag")
      .DefineLogged("RegisteUncaughtExceptionHandler")
      .DefineLogged("UnregisteUncaughtExceptionHandler");
}

}  // namespace

void RegisterCore(reflect::Registry& types) {
  // The instance creator, the file helpers and the native lists live in the foundation now; they keep the places in
  // the scripts' surface that they had while they lived here.
  DescribeDefines(types);
  DescribeInstanceCreator(types);
  DescribeFileUtil(types);
  DescribeLogUploadContext(types);
  DescribeClientLogUploader(types);
  DescribeScriptConsole(types);
  DescribeObjectHelpers(types);
  DescribeAnimationHelpers(types);
  DescribeNativeLists(types);
  DescribeLuaProfileScope(types);
  DescribeProbeComponents(types);
  DefineJavaLogger();
}

}  // namespace quorvel
