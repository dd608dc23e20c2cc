#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

struct VoiceConstant {
  // clang-format off
  enum class State {
    RecordSucceed, RecordCanceled, PlaySucceed, PlayCanceled, PrepareFailed, PrepareTimeout, RecordFailed,
    RecordTimeout, UploadFailed, UploadTimeout, TranslateFailed, TranslateTimeout, TranslateNoData, DownloadFailed,
    DownloadTimeout, PlayFailed, PlayTimeout, JoinRoomSucceed, JoinRoomFailed, JoinRoomStateError, JoinRoomTimeout,
    JoinRoomCanceled, QuitRoomSucceed, QuitRoomFailed, QuitRoomTimeout, PermissionMicErr, OpenMicSucceed,
    OpenMicOtherErr
  };
  enum class Stage {
    Uninit, UnApplyMessageKey, Ready, Preparing, Recording, Uploading, Translating, Downloading, Playing, Joining,
    InRoom, Quiting
  };
  // clang-format on
  enum class SetModeError { Success, Recording, Other, NotSupport };
  enum class VoiceMode { RealTime, Messages, Translation, RSTT, HIGHQUALITY };

  using OnRecordStart = Callback<void()>;
  using OnPlayStart = Callback<void()>;
  /// Takes the recognised text, the file's id or address, and its length.
  using OnRecordFinished = Callback<void(State, std::string, std::string, float)>;
  using OnPlayFinished = Callback<void(State)>;
  /// These take the room's name and the member's id.
  using OnJoinRoomFinished = Callback<void(State, std::string, int32_t)>;
  using OnQuitRoomFinished = OnJoinRoomFinished;
};

/// The adapter to a voice SDK. The base itself gives the answers of a build that has none.
/// An adapter calls its callbacks on the main thread.
class IVoiceRecorder : public Object, public VoiceConstant {
 public:
  static constexpr std::string_view VOICE_FOLDER_NAME = "voice";

  virtual void Init() {}
  virtual void Release() {
    ClearAllCallback();
    StopPlayImmediately();
  }
  /// Answers a `SetModeError`.
  virtual int32_t SetMode(VoiceMode) { return static_cast<int32_t>(SetModeError::NotSupport); }
  virtual bool BeginRecord(OnRecordStart, OnRecordFinished) { return false; }
  virtual bool EndRecord() { return false; }
  virtual bool CancelRecord() { return false; }
  virtual bool BeginPlay(std::string /*fileIdOrUrl*/, OnPlayStart, OnPlayFinished) { return false; }
  virtual bool CancelPlay() { return false; }
  virtual void StopPlayImmediately() {}
  virtual void Tick() {}
  virtual void Pause(bool) {}
  virtual void EnableLog(bool) {}
  /// The base never calls these two callbacks back.
  virtual void JoinTeamRoom(std::string /*roomName*/, OnJoinRoomFinished) {}
  virtual void QuitTeamRoom(std::string /*roomName*/, OnQuitRoomFinished) {}
  /// The base answers false with `OpenMicOtherErr`.
  virtual bool OpenMic(State& state) {
    state = State::OpenMicOtherErr;
    return false;
  }
  virtual bool CloseMic() { return false; }
  virtual bool OpenSpeaker() { return false; }
  virtual bool CloseSpeaker() { return false; }

  Stage GetStage() { return _stage; }
  void ClearAllCallback();
  void ClearPlayCallback();
  void ClearRecordCallback();
  void ClearRoomCallback();

 protected:
  OnRecordStart _recordStartCallback;
  OnRecordFinished _recordFinishedCallback;
  OnPlayStart _playStartCallback;
  OnPlayFinished _playFinishedCallback;
  OnJoinRoomFinished _joinRoomFinishedCallback;
  OnQuitRoomFinished _quitRoomFinishedCallback;
  Stage _stage = Stage::Uninit;
};

/// Voice chat. Scripts call the recorder's operations on this object.
class VoiceManager : public Singleton<VoiceManager> {
 public:
  /// A voice SDK's adapter would call it once started; in this build nothing does, so the client never ticks voice
  /// chat. Not bound for the scripts.
  void SetInited() { _isInited = true; }
  bool IsInited() const { return _isInited; }

  /// The base recorder, which answers as a build without a voice SDK: false, `Uninit`, `NotSupport`, and no callback.
  Ref<IVoiceRecorder> recorder = MakeRef<IVoiceRecorder>();

 private:
  bool _isInited = false;
};

/// Connects voice chat to the client's frames, focus and pause.
class VoiceManagerAgent : public Singleton<VoiceManagerAgent> {
 public:
  void Init() { Recorder().Init(); }
  bool IsInited() const { return VoiceManager::Instance().IsInited(); }
  void EnableLog(bool isEnable) { Recorder().EnableLog(isEnable); }
  void Tick() { Recorder().Tick(); }
  void OnApplicationPause(bool pauseStatus) { Recorder().Pause(pauseStatus); }
  void OnApplicationFocus(bool focusStatus) { Recorder().Pause(!focusStatus); }
  void Release() { Recorder().Release(); }

 private:
  static IVoiceRecorder& Recorder() { return *VoiceManager::Instance().recorder; }
};

void DescribeVoiceManager(reflect::Registry& types);

}  // namespace quorvel
