/*
 * Routes three things out of the game: uncaught exceptions to the earlier terminate handler, low
 * memory to an unloading of unused assets, and log calls to a Java object. SaveUs and Thanks
 * switch the first two on and off together, guarded by one flag. The Java logger does not depend
 * on that flag; its peer is opened at the first call and kept in a global for the later ones.
 */
#include "core/diagnostics/father.h"

#include <exception>

#include "engine/assets/asset_store.h"
#include "engine/base/lifetime/global.h"
#include "engine/platform/java_bridge.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

/// Adds nothing of its own: an uncaught exception is left to the handler that was there before.
struct SystemExceptionHandler {
  // Must not run twice in a row: `previous` would then hold OnUnhandledException itself, which
  // would call itself without end. The `_init` flag in SaveUs prevents this.
  static void Registe() { previous = std::set_terminate(&OnUnhandledException); }
  static void Unregiste() { std::set_terminate(previous); }
  static void OnUnhandledException() { previous(); }

  static inline std::terminate_handler previous = nullptr;
};

struct EngineCallbackHandler {
  static void Registe() { Engine::LowMemory().Add(&OnlowMemory); }
  static void Unregiste() { Engine::LowMemory().Remove(&OnlowMemory); }

  static void OnlowMemory() {
    // The first wait counts from 0: with the default of 300, a warning at 120 is ignored, one at
    // 310 unloads, and the next can do so from 610.
    if (Time::Now() - lastGCTime < Father::MIN_GC_TIME) return;
    AssetStore::UnloadUnusedAssets();
    lastGCTime = Time::Now();
  }

  static inline float lastGCTime = 0;
};

struct OpenedLogger {
  Ref<JavaPeer> javaLogger;
};

const JavaPeer& JavaLogger() {
  Ref<JavaPeer>& logger = Global<OpenedLogger>().javaLogger;
  if (!logger) {
    logger = JavaBridge::Open(Father::AndroidLogger::kClassName);
    logger->Call("SetTag", {std::string("Quorvel")});
  }
  return *logger;
}

}  // namespace

void Father::SaveUs() {
  if (std::exchange(_init, true)) return;
  SystemExceptionHandler::Registe();
  EngineCallbackHandler::Registe();
}

void Father::Thanks() {
  if (!std::exchange(_init, false)) return;
  SystemExceptionHandler::Unregiste();
  EngineCallbackHandler::Unregiste();
}

void Father::AndroidLogger::Logv(const std::string& content) { JavaLogger().Call("Logv", {content}); }
void Father::AndroidLogger::Logi(const std::string& content) { JavaLogger().Call("Logi", {content}); }
void Father::AndroidLogger::Logd(const std::string& content) { JavaLogger().Call("Logd", {content}); }
void Father::AndroidLogger::Logw(const std::string& content) { JavaLogger().Call("Logw", {content}); }
void Father::AndroidLogger::Loge(const std::string& content) { JavaLogger().Call("Loge", {content}); }
void Father::AndroidLogger::Logwtf(const std::string& content) { JavaLogger().Call("Logwtf", {content}); }

void Father::AndroidLogger::RegisteUncaughtExceptionHandler() { JavaLogger().Call("RegisteUncaughtExceptionHandler"); }

void Father::AndroidLogger::UnregisteUncaughtExceptionHandler() {
  JavaLogger().Call("UnregisteUncaughtExceptionHandler");
}

}  // namespace quorvel
