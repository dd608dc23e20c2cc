/*
 * Carries answers of a voice assistant from the threads that produce them to callbacks on the main
 * thread, and turns voice orders into calls of a script module. Each kind of answer has a list, a
 * mutex and a pending flag: queuing fills the list and raises the flag, and dispatching empties it
 * and then calls the listener. A voice order has a single slot instead, so a newer one replaces an
 * order not yet run. A reply that cannot be acted on stores an error code, which a separate call
 * later hands to the scripts.
 */
#include "sdk/voice/voice_ai.h"

#include "engine/base/failure.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/script_calls.h"

namespace quorvel {
namespace {

using VoiceOrder = VoiceAI::VoiceOrder;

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
  using enum VoiceAIOrder;
  types.Enum<NONE, OPEN_ILLUSTRATE, OPEN_PLANETICKET, OPEN_ACTIVITY, OPEN_UI, ZXMUSIC_INSTALL, ZXMUSIC_UPDATE,
             DEAL_OPEN>("VoiceAI.VoiceOrder");
}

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

// Looks only at the first command and compares its type exactly, including case. No command or an
// unlisted type gives NONE.
VoiceOrder GameCommand::GetVoiceOrder() const {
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

// Takes the first parameter of the same first command, whatever the parameter's name is. Nothing
// is returned when either list is empty, which differs from a parameter with an empty value.
std::optional<std::string> GameCommand::GetOrderValue() const {
  const std::vector<Command>& commands = response.instruction.command;
  if (commands.empty() || commands[0].param.empty()) return std::nullopt;
  return commands[0].param[0].value;
}

// Replaces all four listeners together. An empty one is allowed: its answers are still taken from
// the list and logged.
void VoiceAI::SetCallbacks(EngineStatusCallback onEngineStatus, SpeechCallback onSpeech, TTSCallback onTts,
                           MusicCallback onMusic) {
  _engineStatusCallback = std::move(onEngineStatus);
  _speechCallback = std::move(onSpeech);
  _ttsCallback = std::move(onTts);
  _musicCallback = std::move(onMusic);
}

// The flag is raised under the same lock that Dispatch holds while it takes the records and lowers
// the flag. An answer queued at that moment is therefore either in the batch taken or leaves the
// flag raised for the next one.
template <class Record>
void VoiceAI::Push(AnswerList<Record>& list, std::atomic<bool>& pending, Record record) {
  const std::scoped_lock lock(list.mutex);
  list.records.push_back(std::move(record));
  pending = true;
}

// The type of the answer selects its list and flag, so the pair named here must match the pair in
// the dispatching method below.
void VoiceAI::Queue(EngineStatusParams answer) { Push(_onEngineStatusParams, _isCallEngineStatus, std::move(answer)); }
void VoiceAI::Queue(SpeechParams answer) { Push(_onSpeechParams, _isCallSpeech, std::move(answer)); }
void VoiceAI::Queue(TTSParams answer) { Push(_onTTSParams, _isCallTTS, std::move(answer)); }
void VoiceAI::Queue(MusicParams answer) { Push(_onMusicParams, _isCallMusic, std::move(answer)); }

void VoiceAI::QueueVoiceOrder(VoiceOrderParam order) {
  const std::scoped_lock lock(_voiceOrderMutex);
  _onVoiceOrderParam = std::move(order);
  _isCallChamberlain = true;
}

// Reads the flags without taking a mutex, which makes it cheap enough to poll. A waiting error
// display is not counted.
bool VoiceAI::HasPendingAnswers() const {
  return _isCallEngineStatus || _isCallSpeech || _isCallTTS || _isCallMusic || _isCallChamberlain;
}

/// The callback runs outside the lock, so it may queue answers itself.
template <class Record, class Listener>
void VoiceAI::Dispatch(AnswerList<Record>& list, std::atomic<bool>& pending, const Listener& callback,
                       std::string_view name) {
  // Checked before anything is taken, so a call from the wrong thread leaves the answers queued.
  if (std::this_thread::get_id() != _mainThread) throw Failure(fmt::format("VoiceAI.{} off the main thread", name));
  std::unique_lock lock(list.mutex);
  // Swapping the list out keeps the lock short; answers queued by a callback go into the new list
  // and wait for the next dispatch.
  const std::vector<Record> taken = std::exchange(list.records, {});
  pending = false;
  lock.unlock();
  for (const Record& answer : taken) {
    // Spreads the record's fields into separate arguments, so their order and types must fit the
    // callback's parameters.
    std::apply(
        [&](const auto&... fields) {
          if (callback) callback(fields...);
          // The fold joins the fields' texts with nothing between them: a and b are logged as
          // "ab". It needs at least one field to compile.
          Console::WriteLine("{0}============>{1}", name, (reflect::Value(fields).ToString() + ...));
        },
        answer.Fields());
  }
}

void VoiceAI::CallEngineStatusCallBack() {
  Dispatch(_onEngineStatusParams, _isCallEngineStatus, _engineStatusCallback, "CallEngineStatusCallBack");
}
void VoiceAI::CallSpeechCallBack() { Dispatch(_onSpeechParams, _isCallSpeech, _speechCallback, "CallSpeechCallBack"); }
void VoiceAI::CallTTSCallBack() { Dispatch(_onTTSParams, _isCallTTS, _ttsCallback, "CallTTSCallBack"); }
void VoiceAI::CallMusicCallBack() { Dispatch(_onMusicParams, _isCallMusic, _musicCallback, "CallMusicCallBack"); }

const ScriptTable& VoiceAI::Chamberlain() {
  // Only a loaded module is kept; while the table is empty, each call requires it again.
  if (!_luaChamberlain) _luaChamberlain = sdk::RequireModule("GamePlay.HostSubSystem.Robot.Chamberlain");
  return _luaChamberlain;
}

void VoiceAI::CallChamberlain() {
  std::unique_lock lock(_voiceOrderMutex);
  // Copied so that the script calls below run without the mutex, and an order may be queued
  // meanwhile. The slot keeps its content; only the flag is lowered.
  const VoiceOrderParam param = _onVoiceOrderParam;
  _isCallChamberlain = false;
  lock.unlock();
  const VoiceOrder order = param.voiceOrder;
  // The module is required before the order is looked at, so an order of none loads it too.
  const bool hasModule = static_cast<bool>(Chamberlain());
  Console::WriteLine("VoiceAI============>CallChamberlain=={0}", reflect::Value(order).ToString());
  // The remaining orders act only for the music app and for a reply to be parsed. One such as
  // OPEN_UI, placed directly in the slot, is logged and goes no further; it takes effect as the
  // type inside a reply.
  if (order == VoiceOrder::NONE || !hasModule) return;
  if (order == VoiceOrder::ZXMUSIC_INSTALL || order == VoiceOrder::ZXMUSIC_UPDATE) {
    // The argument is true for an installation and false for an update.
    sdk::CallModule(_luaChamberlain, "requireZXMusicApp", order == VoiceOrder::ZXMUSIC_INSTALL);
  } else if (order == VoiceOrder::DEAL_OPEN) {
    DealOpen(param.orderValue);
  }
}

void VoiceAI::TestCallChamberlain(int testOrder) {
  constexpr std::string_view kSampleReply = R"({"response": {"instruction": {"command": [
      {"type": "OPEN_UI", "param": [{"name": "game_item_name", "value": "bag"}]}]}}})";
  // Only these two numbers fill the slot. With any other number the call below runs whatever order
  // the slot already holds.
  if (testOrder == static_cast<int>(VoiceOrder::ZXMUSIC_INSTALL) ||
      testOrder == static_cast<int>(VoiceOrder::DEAL_OPEN)) {
    // The block ends the lock before CallChamberlain takes the same mutex.
    const std::scoped_lock lock(_voiceOrderMutex);
    _onVoiceOrderParam.voiceOrder = static_cast<VoiceOrder>(testOrder);
    if (_onVoiceOrderParam.voiceOrder == VoiceOrder::DEAL_OPEN) _onVoiceOrderParam.orderValue = kSampleReply;
  }
  CallChamberlain();
}

// Relies on CallChamberlain having loaded the script module, since it uses the cached table
// directly. The parsed reply replaces the previous one even when parsing fails, and that case ends
// with error -1.
void VoiceAI::DealOpen(std::string_view reply) {
  _gameCommand = JsonUtil::FromJson<GameCommand>(reply, PathTools::ProductDataPath() + "/voiceai_debug.txt");
  if (!_gameCommand) return SetError(-1, "_gameCommand is null");
  // A copy, since the scripts may run another reply while this one opens its window.
  const GameCommand command = *_gameCommand;
  const std::string value = command.GetOrderValue().value_or("");
  // Both an order and a value are needed to open a window. The sample reply above has type OPEN_UI
  // and value "bag", so it passes OPEN_UI and "bag" to the scripts. Without them, a reply that has
  // a TTS address raises no error, and one without it ends with error -2.
  if (command.GetVoiceOrder() != VoiceOrder::NONE && !value.empty()) {
    sdk::CallModule(_luaChamberlain, "openRelatedUI", command.GetVoiceOrder(), value, command.GetTtsUrl(),
                    command.GetResponceDesc());
  } else if (command.GetTtsUrl().empty()) {
    SetError(-2, "_gameCommand order and desc are both null");
  }
}

// Only records the code and raises the flag; the scripts hear of it in CallErrorDisplay. A second
// error before that replaces the first.
void VoiceAI::SetError(int32_t code, std::string_view warning) {
  _VoiceErrorCodeParam = code;
  _isCallErrorDisplay = true;
  Console::Warning::WriteLine("VoiceAI============>CallChamberlain=={0}", warning);
}

void VoiceAI::CallErrorDisplay() {
  // Goes through Chamberlain() and not the cached table, so it also works when no order has loaded
  // the module yet. A code of 0 means no error and plays nothing.
  if (_VoiceErrorCodeParam != 0) sdk::CallModule(Chamberlain(), "playTTSforErrorCode", _VoiceErrorCodeParam);
  _isCallErrorDisplay = false;
}

void DescribeVoiceAI(reflect::Registry& types) {
  DescribeEnumerations(types);
  DescribeGameCommand(types);
  auto assistant = types.Class<VoiceAI>("VoiceAI");
  assistant.StaticProperty("Instance", &VoiceAI::Instance).Method("SetCallbacks", &VoiceAI::SetCallbacks);
  // The answers of a build without the speech SDK.
  for (const char* name : {"GetCurrentSongInfo", "PauseMusic", "ResumeMusic", "NextMusic", "PreviousMusic"}) {
    assistant.Method(name, [](VoiceAI&) {});
  }
  // These lambdas keep the argument lists that the scripts use but ignore the values. Starting or
  // stopping a talk answers -1, while the stage and the music state are read from the object
  // itself.
  assistant.Method("SetEnviroment", [](VoiceAI&, bool /*isDev*/) {})
      .Method("GetIsEnviroment", [](VoiceAI&) { return false; })
      .Method("StartTalk", [](VoiceAI&) { return -1; })
      .Method("StopStage", [](VoiceAI&) { return -1; })
      .Method("GetStage", &VoiceAI::GetStage)
      .Method("GetCurrentMusicPlayState", &VoiceAI::GetCurrentMusicPlayState)
      .Method("PlayTTS", [](VoiceAI&, std::string /*urlorText*/, bool /*isUrlorText*/, std::string /*ttsText*/) {});
}

}  // namespace quorvel
