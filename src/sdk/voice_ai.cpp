/*
 * Carries the speech SDK's answers to the script listeners and turns assistant orders into calls
 * on the helper character's script module. Answers wait in one mutex-guarded queue per kind until
 * the matching Call method drains it. An order goes through CallChamberlain, and a service reply
 * is parsed into a GameCommand that either opens a window or records an error. A recorded error is
 * spoken only when CallErrorDisplay runs later. The last part registers the enumerations, the
 * reply's structure and the script-facing methods, many of which give fixed answers.
 */
#include "sdk/voice_ai.h"

#include "core/console.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/script_calls.h"

namespace quorvel {
namespace {

using VoiceOrder = VoiceAI::VoiceOrder;

/// The callback runs outside the lock, so it may queue answers itself.
template <class... Fields>
void Dispatch(VoiceAI::Answers<Fields...>& answers, std::string_view name) {
  // The flag is cleared under the same lock that empties the queue. Cleared after the unlock, it
  // could overwrite the true set by an Add in between, and that answer would wait unnoticed.
  std::unique_lock lock(answers.mutex);
  // Taking the whole list first means the queue is already empty if a listener throws; the answers
  // not yet delivered go with the local list.
  const auto taken = std::exchange(answers.queued, {});
  answers.pending = false;
  lock.unlock();
  const auto deliver = [&](const Fields&... fields) {
    // Without a listener the answer is still consumed and logged, not kept for one set later.
    if (answers.callback) answers.callback(fields...);
    Console::WriteLine("{0}============>{1}", name, (reflect::Value(fields).ToString() + ...));
  };
  // Answers go out in the order they were added. One that a listener queues meanwhile lands in the
  // emptied queue and waits for the next dispatch.
  for (const auto& answer : taken) std::apply(deliver, answer);
}

void DescribeEnumerations(reflect::Registry& types) {
  using V = VoiceAI;
  types.Enum<V::SpeechState::ASR, V::SpeechState::TIMEOUT>("VoiceAI.SpeechState");
  types.Enum<V::TTSState::ANSWER_TEXT, V::TTSState::PREPARE, V::TTSState::START, V::TTSState::COMPLETE_SUCCESS>(
      "VoiceAI.TTSState");
  types.Enum<V::MusicState::SDK_CONNECTED, V::MusicState::SDK_DISCONNECTED, V::MusicState::SONG_STATE_CHANGED,
             V::MusicState::SONG_CHANGED, V::MusicState::COMPLETE>("VoiceAI.MusicState");
  types.Enum<V::Stage::NONE, V::Stage::INIT, V::Stage::SPEECHDETECT, V::Stage::MUSIC, V::Stage::TTS, V::Stage::STOP,
             V::Stage::TALKING, V::Stage::PREPAREAUDIO>("VoiceAI.Stage");
  types.Enum<V::ServerType::SPEECH_DETECT, V::ServerType::MUSIC, V::ServerType::TTS>("VoiceAI.ServerType");
  types.Enum<V::ServerStatus::START, V::ServerStatus::STOP>("VoiceAI.ServerStatus");
  types.Enum<V::MusicPlayState::STOP, V::MusicPlayState::PLAYING, V::MusicPlayState::PAUSE>("VoiceAI.MusicPlayState");
  using enum VoiceAI::VoiceOrder;
  types.Enum<NONE, OPEN_ILLUSTRATE, OPEN_PLANETICKET, OPEN_ACTIVITY, OPEN_UI, ZXMUSIC_INSTALL, ZXMUSIC_UPDATE,
             DEAL_OPEN>("VoiceAI.VoiceOrder");
}

// The field names given here are the keys of the service's JSON, so they must match the reply's
// spelling, as in the sample of TestCallChamberlain.
void DescribeGameCommand(reflect::Registry& types) {
  using G = GameCommand;
  types.Struct<G>("GameCommand").Field("response", &G::response);
  types.Struct<G::Response>("GameCommand.Response").Field("instruction", &G::Response::instruction);
  types.Struct<G::Instruction>("GameCommand.Instruction")
      .Field("desc", &G::Instruction::desc)
      .Field("url", &G::Instruction::url)
      .Field("command", &G::Instruction::command);
  types.Struct<G::Command>("GameCommand.Command").Field("type", &G::Command::type).Field("param", &G::Command::param);
  types.Struct<G::Param>("GameCommand.Param").Field("name", &G::Param::name).Field("value", &G::Param::value);
}

}  // namespace

VoiceOrder GameCommand::GetVoiceOrder() const {
  // Only these four names are recognised, by exact match. ZXMUSIC_INSTALL, ZXMUSIC_UPDATE and
  // DEAL_OPEN are absent, so a reply that names one of them yields NONE.
  constexpr std::pair<std::string_view, VoiceOrder> kOrders[] = {{"OPEN_ILLUSTRATE", VoiceOrder::OPEN_ILLUSTRATE},
                                                                 {"OPEN_PLANETICKET", VoiceOrder::OPEN_PLANETICKET},
                                                                 {"OPEN_ACTIVITY", VoiceOrder::OPEN_ACTIVITY},
                                                                 {"OPEN_UI", VoiceOrder::OPEN_UI}};
  const std::vector<Command>& commands = response.instruction.command;
  for (const auto& [type, order] : kOrders) {
    if (!commands.empty() && commands[0].type == type) return order;
  }
  return VoiceOrder::NONE;
}

std::optional<std::string> GameCommand::GetOrderValue() const {
  const std::vector<Command>& commands = response.instruction.command;
  // Both lists are checked before indexing, as a reply may carry no command or a command without
  // parameters. Only the first parameter's value counts; its name is not looked at.
  if (commands.empty() || commands[0].param.empty()) return std::nullopt;
  return commands[0].param[0].value;
}

// Replaces all four listeners at once, so an empty argument removes that listener. The mutexes
// guard the queues and not the callbacks, so call this on the thread that dispatches.
void VoiceAI::SetCallbacks(decltype(engineStatus)::Listener onEngineStatus, decltype(speech)::Listener onSpeech,
                           decltype(tts)::Listener onTts, decltype(music)::Listener onMusic) {
  engineStatus.callback = std::move(onEngineStatus);
  speech.callback = std::move(onSpeech);
  tts.callback = std::move(onTts);
  music.callback = std::move(onMusic);
}

void VoiceAI::CallEngineStatusCallBack() { Dispatch(engineStatus, "CallEngineStatusCallBack"); }
void VoiceAI::CallSpeechCallBack() { Dispatch(speech, "CallSpeechCallBack"); }
void VoiceAI::CallTTSCallBack() { Dispatch(tts, "CallTTSCallBack"); }
void VoiceAI::CallMusicCallBack() { Dispatch(music, "CallMusicCallBack"); }

const ScriptTable& VoiceAI::Chamberlain() {
  // The module is loaded on first use and then kept. While the handle is empty, each call asks for
  // it again.
  if (!_luaChamberlain) _luaChamberlain = sdk::RequireModule("GamePlay.HostSubSystem.Robot.Chamberlain");
  return _luaChamberlain;
}

void VoiceAI::CallChamberlain(VoiceOrder order, std::string_view orderValue) {
  Console::WriteLine("VoiceAI============>CallChamberlain=={0}", reflect::Value(order).ToString());
  // This check also fills _luaChamberlain, which the calls below and DealOpen use directly.
  if (!Chamberlain()) return;
  if (order == VoiceOrder::ZXMUSIC_INSTALL || order == VoiceOrder::ZXMUSIC_UPDATE) {
    // The flag tells the script which case it is: true for an install, false for an update.
    sdk::CallModule(_luaChamberlain, "requireZXMusicApp", order == VoiceOrder::ZXMUSIC_INSTALL);
  } else if (order == VoiceOrder::DEAL_OPEN) {
    DealOpen(orderValue);
  }
}

void VoiceAI::TestCallChamberlain(int testOrder) {
  constexpr std::string_view kSampleReply = R"({"response": {"instruction": {"command": [
      {"type": "OPEN_UI", "param": [{"name": "game_item_name", "value": "bag"}]}]}}})";
  const auto order = static_cast<VoiceOrder>(testOrder);
  // Counting from NONE as 0, 5 is ZXMUSIC_INSTALL and 7 is DEAL_OPEN. Any other number, 6 for
  // ZXMUSIC_UPDATE included, becomes NONE, which is logged but calls no script function.
  const bool isKnown = order == VoiceOrder::ZXMUSIC_INSTALL || order == VoiceOrder::DEAL_OPEN;
  CallChamberlain(isKnown ? order : VoiceOrder::NONE, kSampleReply);
}

// Expects the module to be loaded already, which CallChamberlain sees to before it comes here.
void VoiceAI::DealOpen(std::string_view reply) {
  const auto command = JsonUtil::FromJson<GameCommand>(reply, PathTools::ProductDataPath() + "/voiceai_debug.txt");
  if (!command) return SetError(-1, "_gameCommand is null");
  // A missing value and an empty one are treated alike from here on.
  const std::string value = command->GetOrderValue().value_or("");
  // A window needs both a known order and a value. The sample reply gives OPEN_UI and "bag" and
  // passes; OPEN_UI without parameters gives an empty value and does not.
  if (command->GetVoiceOrder() != VoiceOrder::NONE && !value.empty()) {
    sdk::CallModule(_luaChamberlain, "openRelatedUI", command->GetVoiceOrder(), value, command->GetTtsUrl(),
                    command->GetResponceDesc());
  } else if (command->GetTtsUrl().empty()) {
    SetError(-2, "_gameCommand order and desc are both null");
  }
}

// Only records the error and logs it. There is a single slot, so a second error before the display
// replaces the first.
void VoiceAI::SetError(int32_t code, std::string_view warning) {
  _VoiceErrorCodeParam = code;
  _isCallErrorDisplay = true;
  Console::Warning::WriteLine("VoiceAI============>CallChamberlain=={0}", warning);
}

void VoiceAI::CallErrorDisplay() {
  // Zero means that no error has been recorded yet. The code is kept after the display and only
  // the pending flag is reset, so callers can check IsErrorDisplayPending to avoid repeating it.
  if (_VoiceErrorCodeParam != 0) sdk::CallModule(Chamberlain(), "playTTSforErrorCode", _VoiceErrorCodeParam);
  _isCallErrorDisplay = false;
}

void DescribeVoiceAI(reflect::Registry& types) {
  DescribeEnumerations(types);
  DescribeGameCommand(types);
  auto assistant = types.Class<VoiceAI>("VoiceAI");
  // SetCallbacks is the one method here bound to a real member; the others below are lambdas that
  // ignore the instance. The dispatching Call methods are not registered, so scripts receive
  // answers only through their listeners.
  assistant.StaticProperty("Instance", &VoiceAI::Instance).Method("SetCallbacks", &VoiceAI::SetCallbacks);
  // The answers of a build without the speech SDK.
  for (const char* name : {"GetCurrentSongInfo", "PauseMusic", "ResumeMusic", "NextMusic", "PreviousMusic"}) {
    assistant.Method(name, [](VoiceAI&) {});
  }
  assistant.Method("SetEnviroment", [](VoiceAI&, bool /*isDev*/) {})
      .Method("GetIsEnviroment", [](VoiceAI&) { return false; })
      .Method("StartTalk", [](VoiceAI&) { return -1; })
      .Method("StopStage", [](VoiceAI&) { return -1; })
      .Method("GetStage", [](VoiceAI&) { return VoiceAI::Stage::NONE; })
      .Method("GetCurrentMusicPlayState", [](VoiceAI&) { return VoiceAI::MusicPlayState::STOP; })
      .Method("PlayTTS", [](VoiceAI&, std::string /*urlorText*/, bool /*isUrlorText*/, std::string /*ttsText*/) {});
}

}  // namespace quorvel
