/*
 * Exposes voice chat to the scripts through the reflection registry and drops the recorder's
 * stored callbacks. Script calls on the manager, apart from its own IsInited, pass through a small
 * lambda to the recorder the manager holds at that moment, and the agent's operations end at that
 * same recorder. The enumerations are registered first, then the two singletons, which scripts
 * reach through their Instance property.
 */
#include "sdk/voice/voice_manager.h"

#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

// The parameter has no name because it serves only to deduce Result and Args; the call goes
// through kOperation. A const member function would not match this pointer type, so operations
// bound this way, GetStage included, are declared without const.
template <auto kOperation, class Result, class... Args>
constexpr auto Forwarded(Result (IVoiceRecorder::*)(Args...)) {
  // The recorder is looked up on each call, so replacing it needs no new registration, but it must
  // not be null. A pointer to a virtual member still reaches the adapter's override.
  return [](VoiceManager& self, Args... args) -> Result { return (*self.recorder.*kOperation)(args...); };
}

/// The recorder's operation as a method of the manager.
template <auto kOperation>
constexpr auto kForward = Forwarded<kOperation>(kOperation);

// Recording belongs to both Stage and SetModeError, so the Stage names stay in a block of their
// own; opened in the same scope, the two would clash.
void DescribeVoiceConstants(reflect::Registry& types) {
  {
    using enum VoiceConstant::State;
    types.Enum<RecordSucceed, RecordCanceled, PlaySucceed, PlayCanceled, PrepareFailed, PrepareTimeout, RecordFailed,
               RecordTimeout, UploadFailed, UploadTimeout, TranslateFailed, TranslateTimeout, TranslateNoData,
               DownloadFailed, DownloadTimeout, PlayFailed, PlayTimeout, JoinRoomSucceed, JoinRoomFailed,
               JoinRoomStateError, JoinRoomTimeout, JoinRoomCanceled, QuitRoomSucceed, QuitRoomFailed, QuitRoomTimeout,
               PermissionMicErr, OpenMicSucceed, OpenMicOtherErr>("VoiceConstant.State");
  }
  {
    using enum VoiceConstant::Stage;
    types.Enum<Uninit, UnApplyMessageKey, Ready, Preparing, Recording, Uploading, Translating, Downloading, Playing,
               Joining, InRoom, Quiting>("VoiceConstant.Stage");
  }
  using enum VoiceConstant::SetModeError;
  types.Enum<Success, Recording, Other, NotSupport>("VoiceConstant.SetModeError");
  using enum VoiceConstant::VoiceMode;
  types.Enum<RealTime, Messages, Translation, RSTT, HIGHQUALITY>("VoiceConstant.VoiceMode");
}

}  // namespace

// The base Release runs this before it stops playback, so the stop finds no listener left to call.
void IVoiceRecorder::ClearAllCallback() {
  ClearPlayCallback();
  ClearRecordCallback();
  ClearRoomCallback();
}

void IVoiceRecorder::ClearPlayCallback() {
  _playStartCallback = nullptr;
  _playFinishedCallback = nullptr;
}

void IVoiceRecorder::ClearRecordCallback() {
  _recordStartCallback = nullptr;
  _recordFinishedCallback = nullptr;
}

void IVoiceRecorder::ClearRoomCallback() { _joinRoomFinishedCallback = _quitRoomFinishedCallback = nullptr; }

void DescribeVoiceManager(reflect::Registry& types) {
  using R = IVoiceRecorder;
  DescribeVoiceConstants(types);
  types.Class<VoiceManager>("VoiceManager")
      .StaticProperty("Instance", &VoiceManager::Instance)
      .Method("IsInited", &VoiceManager::IsInited)
      .Method("Init", kForward<&R::Init>)
      .Method("Release", kForward<&R::Release>)
      .Method("SetMode", kForward<&R::SetMode>)
      .Method("BeginRecord", kForward<&R::BeginRecord>)
      .Method("EndRecord", kForward<&R::EndRecord>)
      .Method("CancelRecord", kForward<&R::CancelRecord>)
      .Method("BeginPlay", kForward<&R::BeginPlay>)
      .Method("CancelPlay", kForward<&R::CancelPlay>)
      .Method("StopPlayImmediately", kForward<&R::StopPlayImmediately>)
      .Method("EnableLog", kForward<&R::EnableLog>)
      .Method("JoinTeamRoom", kForward<&R::JoinTeamRoom>)
      .Method("QuitTeamRoom", kForward<&R::QuitTeamRoom>)
      .Method("OpenMic", kForward<&R::OpenMic>)
      .Method("CloseMic", kForward<&R::CloseMic>)
      .Method("OpenSpeaker", kForward<&R::OpenSpeaker>)
      .Method("CloseSpeaker", kForward<&R::CloseSpeaker>)
      .Method("GetStage", kForward<&R::GetStage>)
      .Method("ClearAllCallback", kForward<&R::ClearAllCallback>)
      .Method("ClearPlayCallback", kForward<&R::ClearPlayCallback>)
      .Method("ClearRecordCallback", kForward<&R::ClearRecordCallback>)
      .Method("ClearRoomCallback", kForward<&R::ClearRoomCallback>);
  // Tick and the pause and focus handlers are not bound here, so scripts cannot call them through
  // this class.
  types.Class<VoiceManagerAgent>("VoiceManagerAgent")
      .StaticProperty("Instance", &VoiceManagerAgent::Instance)
      .Method("Init", &VoiceManagerAgent::Init)
      .Method("IsInited", &VoiceManagerAgent::IsInited)
      .Method("EnableLog", &VoiceManagerAgent::EnableLog)
      .Method("Release", &VoiceManagerAgent::Release);
}

}  // namespace quorvel
