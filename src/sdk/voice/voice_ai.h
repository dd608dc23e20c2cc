#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
#include "foundation/singleton.h"

namespace quorvel {

enum class VoiceAIOrder {
  NONE,
  OPEN_ILLUSTRATE,
  OPEN_PLANETICKET,
  OPEN_ACTIVITY,
  OPEN_UI,
  ZXMUSIC_INSTALL,
  ZXMUSIC_UPDATE,
  DEAL_OPEN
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
  VoiceAIOrder GetVoiceOrder() const;
  std::optional<std::string> GetOrderValue() const;
  const std::string& GetTtsUrl() const { return response.instruction.url; }
  const std::string& GetResponceDesc() const { return response.instruction.desc; }

  Response response;
};

/// The bridge to the voice assistant's speech SDK, which is not part of this build. The SDK's answers are queued from
/// any thread and dispatched on the main one; its commands go to the script module of the helper character.
class VoiceAI : public Singleton<VoiceAI> {
 public:
  enum class SpeechState { ASR, TIMEOUT };
  enum class TTSState { ANSWER_TEXT, PREPARE, START, COMPLETE_SUCCESS };
  enum class MusicState { SDK_CONNECTED, SDK_DISCONNECTED, SONG_STATE_CHANGED, SONG_CHANGED, COMPLETE };
  enum class Stage { NONE, INIT, SPEECHDETECT, MUSIC, TTS, STOP, TALKING, PREPAREAUDIO };
  using VoiceOrder = VoiceAIOrder;
  enum class ServerType { SPEECH_DETECT, MUSIC, TTS };
  enum class ServerStatus { START, STOP };
  enum class MusicPlayState { STOP, PLAYING, PAUSE };

  /// The SDK's answers, one record of each kind per answer.
  struct EngineStatusParams {
    ServerType serverType;
    ServerStatus serverStatus;
    auto Fields() const { return std::tie(serverType, serverStatus); }
  };
  struct SpeechParams {
    SpeechState speechState;
    std::string result;
    auto Fields() const { return std::tie(speechState, result); }
  };
  struct TTSParams {
    TTSState ttsState;
    std::string ttsText;
    auto Fields() const { return std::tie(ttsState, ttsText); }
  };
  /// `midOrAppVersion` is the song's id or the music application's version.
  struct MusicParams {
    MusicState musicState;
    std::string midOrAppVersion;
    MusicPlayState state;
    std::string songName, singerName;
    auto Fields() const { return std::tie(musicState, midOrAppVersion, state, songName, singerName); }
  };
  /// For `DEAL_OPEN`, `orderValue` is the service's reply.
  struct VoiceOrderParam {
    VoiceOrder voiceOrder = VoiceOrder::NONE;
    std::string orderValue;
  };

  using EngineStatusCallback = Callback<void(ServerType, ServerStatus)>;
  using SpeechCallback = Callback<void(SpeechState, std::string)>;
  using TTSCallback = Callback<void(TTSState, std::string)>;
  using MusicCallback = Callback<void(MusicState, std::string, MusicPlayState, std::string, std::string)>;

  /// The thread that made the instance; the dispatches run on it alone.
  VoiceAI() : _mainThread(std::this_thread::get_id()) {}

  /// The scripts' listeners of the four kinds of answer; `ClearCallback` drops them.
  void SetCallbacks(EngineStatusCallback onEngineStatus, SpeechCallback onSpeech, TTSCallback onTts,
                    MusicCallback onMusic);
  void ClearCallback() { SetCallbacks({}, {}, {}, {}); }

  /// The SDK's answer handlers call these from any thread; each marks its kind as due.
  void Queue(EngineStatusParams answer);
  void Queue(SpeechParams answer);
  void Queue(TTSParams answer);
  void Queue(MusicParams answer);
  void QueueVoiceOrder(VoiceOrderParam order);
  /// Whether an answer or a command waits for its dispatch.
  bool HasPendingAnswers() const;

  /// Each empties its queue, also when the callback fails. Main thread only.
  void CallEngineStatusCallBack();
  void CallSpeechCallBack();
  void CallTTSCallBack();
  void CallMusicCallBack();
  /// Runs the last queued order.
  void CallChamberlain();
  /// For trying the scripts out: 5 asks for the music application, and 7 plays a reply that opens a window.
  void TestCallChamberlain(int testOrder);
  /// Has the helper character speak the last error: -1 for a reply that does not parse, -2 for an empty one.
  void CallErrorDisplay();
  bool IsErrorDisplayPending() const { return _isCallErrorDisplay; }
  /// The last reply that parsed.
  const std::optional<GameCommand>& LastGameCommand() const { return _gameCommand; }

  /// Only the SDK moves these, so without it they stay at `NONE` and `STOP`.
  Stage GetStage() const { return _currentStage; }
  MusicPlayState GetCurrentMusicPlayState() const { return _currentMusicPlayState; }

  /// The speech SDK is absent: it is never initialised, and has no callbacks to install.
  bool IsInitSDK() const { return false; }
  void InitCallBack() {}

  /// Of the SDK's replies.
  static constexpr float RECORD_TIMEOUT = 20.0f;

 private:
  const ScriptTable& Chamberlain();
  void DealOpen(std::string_view reply);
  void SetError(int32_t code, std::string_view warning);

  /// Answers of one kind wait here; the list's own mutex guards it.
  template <class Record>
  struct AnswerList {
    std::mutex mutex;
    std::vector<Record> records;
  };
  template <class Record, class Listener>
  void Dispatch(AnswerList<Record>& list, std::atomic<bool>& pending, const Listener& callback, std::string_view name);
  template <class Record>
  static void Push(AnswerList<Record>& list, std::atomic<bool>& pending, Record record);

  const std::thread::id _mainThread;
  EngineStatusCallback _engineStatusCallback;
  SpeechCallback _speechCallback;
  TTSCallback _ttsCallback;
  MusicCallback _musicCallback;
  std::optional<GameCommand> _gameCommand;
  AnswerList<EngineStatusParams> _onEngineStatusParams;
  AnswerList<SpeechParams> _onSpeechParams;
  AnswerList<TTSParams> _onTTSParams;
  AnswerList<MusicParams> _onMusicParams;
  std::mutex _voiceOrderMutex;
  VoiceOrderParam _onVoiceOrderParam;
  int32_t _VoiceErrorCodeParam = 0;
  std::atomic<bool> _isCallEngineStatus = false;
  std::atomic<bool> _isCallSpeech = false;
  std::atomic<bool> _isCallTTS = false;
  std::atomic<bool> _isCallMusic = false;
  std::atomic<bool> _isCallChamberlain = false;
  bool _isCallErrorDisplay = false;
  Stage _currentStage = Stage::NONE;
  MusicPlayState _currentMusicPlayState = MusicPlayState::STOP;
  ScriptTable _luaChamberlain;
};

/// Connects the assistant to the client's frames. Without the SDK it is never initialised, so nothing ticks it.
class VoiceAIAgent : public Singleton<VoiceAIAgent> {
 public:
  /// These are empty for the scripts, which still call them: without the SDK there is nothing to start, tick or
  /// release.
  void Init() {}
  bool IsInited() const { return false; }
  void Tick(float /*deltaTime*/) {}
  void OnApplicationPause(bool /*pauseStatus*/) {}
  void Release() {}
};

void DescribeVoiceAI(reflect::Registry& types);

}  // namespace quorvel
