#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "engine/reflect/forward.h"

// clang-format off
#define QUORVEL_FOR_EACH_PROJECT_DEFINE(X) \
  X(GAME_DLL) X(QUORVEL_LOCAL_TEST) X(QUORVEL_FORCE_UNPACK) X(QUORVEL_FORCE_UPDATE) X(QUORVEL_ENABLE_PROFILING) \
  X(QUORVEL_DOT_MANAGER_ATTRIBUTION) X(QUORVEL_BUILD_LUA_COMPILE) X(QUORVEL_BUILD_DATA_LUA_COMPILE) \
  X(QUORVEL_DISTRIBUTED) X(QUORVEL_AUTO_TEST) X(QUORVEL_JSON_TO_LUA) X(QUORVEL_GAME_CONSOLE_DISABLE) \
  X(QUORVEL_LUA_DEBUG_DISABLE) X(QUORVEL_PROFILER_PROBE) X(QUORVEL_FIX_CRASH_CHECK) \
  X(QUORVEL_NOUSE_NATIVE_CONTAINER) X(QUORVEL_AUTH_APPLE) X(QUORVEL_AUTH_GOOGLE) X(QUORVEL_NOSDK) X(QUORVEL_BANSHU) \
  X(QUORVEL_BRENNIX) X(QUORVEL_KESMO) X(QUORVEL_MORVANT_VLTX) X(QUORVEL_TESSILY_SDK) X(QUORVEL_ZUNBAY) \
  X(QUORVEL_JUVO) X(QUORVEL_VESK_CARD_SDK) X(QUORVEL_VOICEMESSAGE) X(QUORVEL_VOICEAI) X(QUORVEL_NOT_SHOW_SDK_NOTCIE) \
  X(QUORVEL_EXTERNAL_NETWORK_CE) X(QUORVEL_EXTERNAL_NETWORK_VN5) X(QUORVEL_EXTERNAL_NETWORK_MORVANT_TEST) \
  X(QUORVEL_EXTERNAL_NETWORK_INNER) X(QUORVEL_EXTERNAL_NETWORK_MORVANT_QA) \
  X(QUORVEL_EXTERNAL_NEWWORK_OUTSOURCED_TESTING) X(QUORVEL_EXTERNAL_NEWWORK_OUTSOURCED_VODEO_PICTURE) \
  X(QUORVEL_DROVIA) X(QUORVEL_SOUND_PROFILE) X(QUORVEL_CLIENT_DATA_ENCRYPTION) X(QUORVEL_AOT) X(QUORVEL_KMWZ) \
  X(QUORVEL_KMWZ_TEST) X(QUORVEL_PELOR_RELEASE) X(QUORVEL_LOCAL_LUA_FILES) X(QUORVEL_DPI_TEST) X(QUORVEL_HTTP_DNS) \
  X(QUORVEL_TEMLIX_RELEASE) X(QUORVEL_BINARY_I18N) X(QUORVEL_GOOGLE) X(ENGINE_NEWER_RELEASE) X(QUORVEL_USEOBB) \
  X(QUORVEL_GOOGLE_FETCH_OBB)

#define QUORVEL_FOR_EACH_ENGINE_DEFINE(X) \
  X(ENGINE_EDITOR) X(ENGINE_STANDALONE) X(ENGINE_IOS) X(ENGINE_ANDROID) X(ENGINE_OPTIMAL)
// clang-format on

namespace quorvel {

#define QUORVEL_ENUMERATOR(name) name,
enum class QuorvelDefines { QUORVEL_FOR_EACH_PROJECT_DEFINE(QUORVEL_ENUMERATOR) };
enum class EngineDefines { QUORVEL_FOR_EACH_ENGINE_DEFINE(QUORVEL_ENUMERATOR) };
#undef QUORVEL_ENUMERATOR

/// The switches that this build was made with.
class Defines {
 public:
  /// Whether texts come from the binary language file. The client decides it as it starts.
  static inline bool using_binary_i18n = false;

  static bool IsOn(QuorvelDefines define);
  static bool IsOn(EngineDefines define);
  /// A heading, then a line for each define with 1 or 0.
  static std::string Dump();
  /// Sets the defines that are on in the scripts' global table "QuorvelDefines", which must exist.
  static void ExportToLua();
};

struct PackagingEnvironment {
  static inline const std::string CurrentBranchName;
  static inline const std::string CurrentLanguageArea;
};

void DescribeDefines(reflect::Registry& types);

}  // namespace quorvel
