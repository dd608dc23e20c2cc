#pragma once

namespace quorvel {

class ScriptState;

/// The entry points of the game's native client library, "runtime_client". This in-process one keeps the callbacks
/// that it is given and offers an empty Lua module; a game links its own logic in here.
struct RuntimeClient {
  using LogCallback = void (*)(const char* message);
  /// Takes a resource name; on 1, the decoded value is on top of the Lua stack.
  using DecodeJsonCallback = int (*)(const char* resourceName);

  static void SetLogFunction(LogCallback normal, LogCallback failure) {
    log = normal;
    error = failure;
  }
  static void SetDecodeJsonFunction(DecodeJsonCallback decode) { decodeJson = decode; }
  static void OnClientRelease() { SetLogFunction(nullptr, nullptr); }

  static inline LogCallback log = nullptr;
  static inline LogCallback error = nullptr;
  static inline DecodeJsonCallback decodeJson = nullptr;
};

/// The game's side of the bridge to the native client library. No failure crosses into the library.
class ClientDLL {
 public:
  static void Init();
  static void Release();
  /// Lets scripts require the library's module, "client".
  static void luaopen_client(ScriptState& state);
};

}  // namespace quorvel
