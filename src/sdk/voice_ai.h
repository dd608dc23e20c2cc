#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/singleton.h"
#include "engine/base/event.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"

namespace quorvel {

/// The bridge to the voice assistant's speech SDK, which is not part of this build. The SDK's answers are queued from
/// any thread and dispatched on the main one; its commands go to the script module of the helper character.
class VoiceAI : public Singleton<VoiceAI> {
 public:
  enum class SpeechState { ASR, TIMEOUT };
  enum class TTSState { ANSWER_TEXT, PREPARE, START, COMPLETE_SUCCESS };
  enum class MusicState { SDK_CONNECTED, SDK_DISCONNECTED, SONG_STATE_CHANGED, SONG_CHANGED, COMPLETE };
  enum class Stage { NONE, INIT, SPEECHDETECT, MUSIC, TTS, STOP, TALKING, PREPAREAUDIO };
  enum class VoiceOrder {
    NONE,
    OPEN_ILLUSTRATE,
    OPEN_PLANETICKET,
    OPEN_ACTIVITY,
    OPEN_UI,
    ZXMUSIC_INSTALL,
    ZXMUSIC_UPDATE,
    DEAL_OPEN
  };
  enum class ServerType { SPEECH_DETECT, MUSIC, TTS };
  enum class ServerStatus { START, STOP };
  enum class MusicPlayState { STOP, PLAYING, PAUSE };

  /// The answers of one kind, and the scripts' callback for them.
  template <class... Fields>
  struct Answers {
    using Listener = Callback<void(Fields...)>;

    void Add(Fields... fields) {
      const std::scoped_lock lock(mutex);
      queued.emplace_back(std::move(fields)...);
      pending = true;
    }

    Listener callback;
    std::mutex mutex;
    std::vector<std::tuple<Fields...>> queued;
    std::atomic<bool> pending = false;
  };

  Answers<ServerType, ServerStatus> engineStatus;
  Answers<SpeechState, std::string> speech;
  Answers<TTSState, std::string> tts;
  /// The texts are the song's id or the music application's version, the song and the singer.
  Answers<MusicState, std::string, MusicPlayState, std::string, std::string> music;

  void SetCallbacks(decltype(engineStatus)::Listener onEngineStatus, decltype(speech)::Listener onSpeech,
                    decltype(tts)::Listener onTts, decltype(music)::Listener onMusic);
  void ClearCallback() { SetCallbacks({}, {}, {}, {}); }

  /// Each empties its queue, also when the callback fails.
  void CallEngineStatusCallBack();
  void CallSpeechCallBack();
  void CallTTSCallBack();
  void CallMusicCallBack();
  /// For `DEAL_OPEN`, `orderValue` is the service's reply.
  void CallChamberlain(VoiceOrder order, std::string_view orderValue);
  /// For trying the scripts out: 5 asks for the music application, and 7 plays a reply that opens a window.
  void TestCallChamberlain(int testOrder);
  /// Has the helper character speak the last error: -1 for a reply that does not parse, -2 for an empty one.
  void CallErrorDisplay();
  bool IsErrorDisplayPending() const { return _isCallErrorDisplay; }

  /// The speech SDK is absent: it is never initialised, and has no callbacks to install.
  bool IsInitSDK() const { return false; }
  void InitCallBack() {}

  /// Of the SDK's replies.
  static constexpr float RECORD_TIMEOUT = 20.0f;

 private:
  const ScriptTable& Chamberlain();
  void DealOpen(std::string_view reply);
  void SetError(int32_t code, std::string_view warning);

  ScriptTable _luaChamberlain;
  int32_t _VoiceErrorCodeParam = 0;
  bool _isCallErrorDisplay = false;
};

/// Connects the assistant to the client's frames. Without the SDK it is never initialised, so nothing ticks it.
class VoiceAIAgent : public Singleton<VoiceAIAgent> {
 public:
  void Init() {}
  bool IsInited() const { return false; }
  void Tick(float /*deltaTime*/) {}
  void OnApplicationPause(bool /*pauseStatus*/) {}
  void Release() {}
};

/// The assistant service's reply.
struct GameCommand {
  struct Param {
    std::string name, value;
  };
  struct Command {
    std::string type;
    std::vector<Param> param;
  };
  struct Instruction {
    std::string desc, url;
    std::vector<Command> command;
  };
  struct Response {
    Instruction instruction;
  };

  /// These two speak of the first command.
  VoiceAI::VoiceOrder GetVoiceOrder() const;
  std::optional<std::string> GetOrderValue() const;
  const std::string& GetTtsUrl() const { return response.instruction.url; }
  const std::string& GetResponceDesc() const { return response.instruction.desc; }

  Response response;
};

void DescribeVoiceAI(reflect::Registry& types);

}  // namespace quorvel
