#include "core/scripting/client_dll.h"

#include "core/scripting/script_manager.h"
#include "engine/script/script_state.h"
#include "foundation/console.h"
#include "foundation/game_files.h"

namespace quorvel {
namespace {

void NormalLogCallback(const char* message) { Console::WriteLine(message); }
void ErrorCallback(const char* message) { Console::Error::WriteLine(message); }

int DecodeJsonFunctionCallback(const char* name) {
  if (!name || !*name) return 0;
  try {
    const std::optional<RawBytes> bytes = GameFiles::Read(name);
    return bytes && ScriptManager::Instance().LuaDecodeJsonBuffer(bytes->View());
  } catch (const std::exception&) {
    Log::Error("The json file {0} format is error.", name);
    return 0;
  }
}

}  // namespace

void ClientDLL::Init() {
  RuntimeClient::SetLogFunction(&NormalLogCallback, &ErrorCallback);
  RuntimeClient::SetDecodeJsonFunction(&DecodeJsonFunctionCallback);
}

void ClientDLL::Release() { RuntimeClient::OnClientRelease(); }

void ClientDLL::luaopen_client(ScriptState& state) {
  state.Preload("client", Callback<ScriptTable()>(&state, &ScriptState::NewTable));
}

}  // namespace quorvel
