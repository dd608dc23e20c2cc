/*
 * Runs one cutscene as a state machine: fade to black, wait for the content, play, fade back,
 * rest. SetStatus makes the changes, running Leave for the old state and Enter for the new one,
 * while Update moves the present state on once a frame. During play StepFrames turns elapsed
 * microseconds into frames and passes them to the tracks. Since tracks and listeners may change
 * the state or destroy the content, code that calls out compares _epoch afterwards and stops if it
 * has moved. BeginPlay switches parts of the game off and ResumeClient switches them on again.
 */
#include "cutscene/core/player/cinema_unit.h"

#include "cutscene/core/tracks/track_node.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel::cinema {

namespace {

using enum CinemaUnit::PlayStatus;

Ref<IUIProxy> Ui() { return InstalledClient() ? InstalledClient()->uiProxy() : nullptr; }

void ShowMask(bool show) {
  if (const Ref<IUIProxy> ui = Ui()) ui->TopMaskShow(show);
}

// Only what the cutscene file's own flags name is switched: stored cutscenes that keep the game's UI or camera on
// rely on it.
void SwitchFeatures(IClientProxy& client, const CinemaCommonData& common, bool enable) {
  if (common.mHideClientUI && Ui()) Ui()->MainUIShow(enable);
  if (common.mDisableClientCamera) client.CameraEnable(enable);
  if (common.mDisableClientLight) client.LightEnable(enable);
  if (common.mDisableClientFog) client.FogEnable(enable);
  if (common.mDisableClientAmbient) client.AmbientEnable(enable);
  if (common.mDisableClientShadow) client.ShadowEnable(enable);
  if (common.mDisableClientSoundBg) client.SoundBgEnable(enable);
}

}  // namespace

// Indexes the list afresh for each step instead of holding an iterator, because a track may empty
// it, and holds a reference so the track outlives its own call. If the second of five tracks stops
// the cutscene, _epoch changes, the other three are not called and the answer is false.
template <class Call>
bool CinemaUnit::ForEachTrack(Call call) {
  const uint32_t epoch = _epoch;
  for (size_t i = 0; epoch == _epoch && i < trackNodeList().size(); ++i) {
    const Ref<TrackNode> track = trackNodeList()[i];
    call(*track);
  }
  return epoch == _epoch;
}

// Asks only for parsed file data. Assets and actors may still be missing, as the BLACK state loads
// them.
bool CinemaUnit::CanPlay() const {
  if (!mCinemaResource) {
    Log::Error("please call this func after cinema load done");
  } else if (!Data()) {
    Log::Error("please call this func after cinema load done:{}", resName());
  }
  return Data() != nullptr;
}

void CinemaUnit::Play() {
  // The table allows BLACKSTEP from IDLE alone, so this does nothing while a cutscene is running.
  if (CanPlay()) SetStatus(BLACKSTEP);
}

void CinemaUnit::Play(bool immediate) {
  if (!immediate) return Play();
  if (!CanPlay()) return;
  const Ref<CinemaUnit> self = this;
  // PLAY to PLAY is not an allowed change, so a restart has to pass through IDLE, which also runs
  // the leaving step of the old play.
  SetStatus(IDLE);
  // Coming to rest may have destroyed the content.
  if (Data()) SetStatus(PLAY);
}

void CinemaUnit::Finish() {
  // The flag must come first: Stop may enter the fade back within the call, and BeginFadeBack
  // reads it there.
  AutoDestroy();
  Stop();
}

void CinemaUnit::Destroy() {
  // Listeners of "BeforeDestroy" may call Destroy again; the inner call returns. The flag is reset
  // on exit, while the local reference still holds the unit.
  if (std::exchange(_isDestroying, true)) return;
  const Ref<CinemaUnit> self = this;
  const ScopeExit done([this] { _isDestroying = false; });
  mNotify.Notify("BeforeDestroy");
  // Going to rest before the content is destroyed lets EndPlay reach tracks that still exist.
  SetStatus(IDLE);
  InterDestroyAndNotify();
  OnDestroy();
}

void CinemaUnit::OnDestroy() {
  mCmdParse.Clear();
  mNotify.Clear();
}

void CinemaUnit::SetStatus(PlayStatus status) {
  if (!mStatusChangeTable[static_cast<int>(mStatus)][static_cast<int>(status)]) return;
  const Ref<CinemaUnit> self = this;
  const PlayStatus left = mStatus;
  // A listener of the leaving step may ask for a state itself. Its request wins, and the step is not run twice.
  if (std::exchange(_isLeaving, true)) {
    ResumeClient();
  } else {
    const ScopeExit done([this] { _isLeaving = false; });
    Leave();
    if (!_isLeaving || mStatus != left) return;
  }
  _isLeaving = false;
  mStatus = status;
  // Raised before Enter, so the entering code records the new value and older callers up the stack
  // see theirs expire.
  ++_epoch;
  Enter();
}

void CinemaUnit::Leave() {
  switch (mStatus) {
    case BLACKSTEP:
      // Hidden because the next state may be any later one; BeginBlack shows the mask again if the
      // fade leads there.
      ShowMask(false);
      mLifeTime = 0;
      break;
    case BLACK:
      if (FadesToBlack()) ShowMask(false);
      break;
    case PLAY:
      EndPlay();
      // The client comes back on also when the content is already gone, so that the game is never left switched off.
      if (_isLeaving) ResumeClient();
      break;
    case LIGHTSTEP:
      if (std::exchange(mHalfAftScreenBlackTime, 0) > 0) ShowMask(false);
      break;
    case IDLE:
      break;
  }
}

void CinemaUnit::Enter() {
  switch (mStatus) {
    case BLACKSTEP:
      mLifeTime = 0;
      if (FadesToBlack()) ShowMask(true);
      break;
    case BLACK:
      return BeginBlack();
    case PLAY:
      return BeginPlay();
    case LIGHTSTEP:
      return BeginFadeBack();
    case IDLE:
      if (mAutoDestroy) InterDestroyAndNotify();
      // Without content the commands and listeners are cleared as well.
      if (!mCinemaResource) OnDestroy();
      break;
  }
}

void CinemaUnit::BeginBlack() {
  if (FadesToBlack()) ShowMask(true);
  // Loads the rest of the content unless that is already running or finished, as after a full
  // Load.
  if (Data() && !mCinemaResource->isLoading() && !isDone())
    mCinemaResource->LoadResource({this, &CinemaUnit::OnLoadFinish});
}

void CinemaUnit::BeginPlay() {
  const uint32_t epoch = _epoch;
  if (const Ref<IClientProxy> client = clientRT(); client && Data()) {
    // Keeping the common data alive lets ResumeClient undo the same flags after the content is
    // gone.
    const Ref<CinemaCommonData> common = _suspension = Data()->mCommonData;
    client->OtherEnable(false);
    SwitchFeatures(*client, *common, false);
  }
  if (mCinemaResource) mCinemaResource->Visible(true);
  // Showing the objects and starting tracks can both run foreign code, so the state is checked
  // after each.
  if (epoch != _epoch || !ForEachTrack([](TrackNode& track) { track.StartPlay(); })) return;
  SetFrame(0);
  mLifeTime = 0;
  mNotify.Notify("PrePlayFinish");
  if (epoch == _epoch) TrackUpdate(frame(), 0, mLifeTime);
}

void CinemaUnit::EndPlay() {
  if (!mCinemaResource) return Log::Warning("way call PlayEnd in same times???");
  SetFrame(0);
  mLifeTime = 0;
  if (ForEachTrack([](TrackNode& track) { track.EndPlay(); })) mNotify.Notify("AftPlay");
}

void CinemaUnit::ResumeClient() {
  // Taken out of the member, so a second call finds nothing and the client is not switched on
  // twice.
  const Ref<CinemaCommonData> common = std::exchange(_suspension, nullptr);
  const Ref<IClientProxy> client = clientRT();
  if (!common || !client) return;
  SwitchFeatures(*client, *common, true);
  client->OtherEnable(true);
}

void CinemaUnit::BeginFadeBack() {
  if (!mCinemaResource) return Log::Warning("way call LightStepBegin in same times???");
  mLifeTime = 0;
  mCinemaResource->Visible(false);
  const bool fades = Data() && Data()->mCommonData->mAftScreenBlack;
  const float seconds = mHalfAftScreenBlackTime = fades ? Data()->mCommonData->mHalfAftScreenBlackTime : 0;
  const Ref<IUIProxy> ui = Ui();
  if (!(seconds > 0) || !ui) return;

  ui->TopMaskShow(true);
  ui->TopMaskColor(kBlack);
  // Content goes while the mask is fully black. The duration was copied before, since Data() is
  // empty afterwards, and the state is checked again because the notification may have changed it.
  if (mAutoDestroy) {
    InterDestroyAndNotify();
    clientRT()->MemoryClear();
  }
  if (mStatus == LIGHTSTEP) ui->TopMaskShowWithDuration(seconds);
}

bool CinemaUnit::Fade(Color from, Color to, float seconds) {
  const Ref<IUIProxy> ui = Ui();
  // Without a UI the fade counts as over, so the state machine does not wait on it.
  if (!ui) return true;
  mLifeTime += ToInt(Time::Delta() * 1000000.0f);
  // A fade of no length is over at once, with the mask at its end colour rather than an undefined one.
  const float fraction = seconds > 0 ? Clamp01(static_cast<float>(mLifeTime) * 0.000001f / seconds) : 1;
  ui->TopMaskColor(Lerp(from, to, fraction));
  return fraction >= 1;
}

bool CinemaUnit::IsWaitLoaderListEmpty() const {
  return std::ranges::none_of(_waitLoaderList, [](const auto& loader) { return static_cast<bool>(loader); });
}

bool CinemaUnit::Update(float /*deltaTime*/) {
  if (ALLOW_TIMEOUT_DO_SKIP_LOAD) {
    if (frameCount < std::numeric_limits<int>::max()) ++frameCount;
    if (frameCount > MAX_WAITING_FRAME_COUNT) {
      // The list is swapped out first, since ForceToDone calls back and may lead to changes in it.
      // With a limit of 450, this happens when the count reaches 451.
      for (const Handle<CinemaAssetLoader>& loader : std::exchange(_waitLoaderList, {})) {
        if (loader) loader->ForceToDone();
      }
    }
  }
  if (!IsWaitLoaderListEmpty()) return false;
  Update();
  return true;
}

void CinemaUnit::Update() {
  const Ref<CinemaUnit> self = this;
  switch (mStatus) {
    case BLACKSTEP:
      if (!FadesToBlack() || Fade(kClear, kBlack, Data()->mCommonData->mHalfPreScreenBlackTime)) SetStatus(BLACK);
      break;
    case BLACK:
      if (!isDone()) break;
      // isDone() is true for a failed actor too, so the error decides between playing and
      // destroying.
      if (error().empty()) return SetStatus(PLAY);
      Log::Error("Load actors failed cinemaDestroy");
      return Destroy();
    case PLAY:
      return StepFrames();
    case LIGHTSTEP:
      if (!(mHalfAftScreenBlackTime > 0) || Fade(kBlack, kClear, mHalfAftScreenBlackTime)) SetStatus(IDLE);
      break;
    case IDLE:
      break;
  }
}

void CinemaUnit::StepFrames() {
  if (!isDone()) return;
  const int interval = Interval();
  // A rate of 0 leaves no interval to count frames by; such a cutscene ends instead of dividing by zero.
  if (interval <= 0) {
    Log::Error("cinema {} cannot play at {} frames a second", resName(), Data()->mCommonData->FPS());
    return CinemaOver();
  }
  // Takes the part of a frame left by the last update out of mLifeTime, which then counts whole
  // frames. At an interval of 40000, a life time of 90000 splits into 80000 and a carry of 10000.
  const int64_t carry = mLifeTime % interval;
  mLifeTime -= carry;
  if (_TryCheckLockFrame()) return;

  // The frame in which play starts is usually a long one, and must not skip the opening.
  const int elapsed = _GetDeltaTimeSincelastFrame(length());
  int64_t time = carry + (frame() == 0 ? std::min(elapsed, interval) : elapsed);
  const uint32_t epoch = _epoch;
  // With an interval of 40000, a carry of 10000 and 95000 elapsed, 105000 is due: two whole frames
  // run, and the last 25000 go to the tracks as modTime.
  for (; time >= interval; time -= interval) {
    const int played = frame();
    mLifeTime += interval;
    TrackUpdate(played, 0, mLifeTime);
    if (epoch != _epoch) return;
    // Steps on only if no track has set the frame itself; a jump made during the update is kept.
    if (frame() == played && played < std::numeric_limits<int>::max()) SetFrame(played + 1);
    if (_TryCheckLockFrame()) return;
  }
  mLifeTime += time;
  TrackUpdate(frame(), static_cast<int>(time), mLifeTime);
  // The frame numbered FrameCount() is still played; with 100, the cutscene ends once frame 101 is
  // reached.
  if (epoch == _epoch && frame() > FrameCount()) CinemaOver();
}

int CinemaUnit::_GetDeltaTimeSincelastFrame(float timeLen) const {
  float seconds = Time::Delta();
  // Scales time so the whole length fits the duration: for 60 seconds in 10, a delta of 0.02
  // counts as 0.12. The clamp limits one update to the full length.
  if (_allowCinemaSpeedUp && _highSpeedTimeDurarion > 0) seconds = Clamp01(seconds / _highSpeedTimeDurarion) * timeLen;
  return ToInt(seconds * 1000.0f * 1000.0f);
}

bool CinemaUnit::_TryCheckLockFrame() {
  // Standing on the locked frame is not past it, so the tracks are still updated there.
  if (_lockFrame < 0 || frame() <= _lockFrame) return false;
  SetFrame(_lockFrame);
  return true;
}

void CinemaUnit::TrackUpdate(int curFrameIdx, int modTime, int64_t lifeTime) {
  const Ref<CinemaUnit> self = this;
  ForEachTrack([&](TrackNode& track) { track.Update(curFrameIdx, modTime, lifeTime); });
}

void CinemaUnit::Reset() {
  SetFrame(0);
  TrackUpdate(frame(), 0, mLifeTime);
}

void CinemaUnit::SetCinemaHighSpeedPlay(bool allowHighSpeed, float timeDurarion) {
  _allowCinemaSpeedUp = allowHighSpeed;
  // A negative duration becomes 0, which _GetDeltaTimeSincelastFrame treats as normal speed.
  if (allowHighSpeed) _highSpeedTimeDurarion = std::max(timeDurarion, 0.0f);
}

void CinemaUnit::StartLockFrame(int f) {
  if (f >= 0) _lockFrame = f;
}

// Of these properties frame alone can be written. That only moves the index, and tracks see it at
// their next update.
void DescribeCinemaUnit(reflect::Registry& types) {
  types.Class<CinemaUnit>("Cinema.CinemaUnit")
      .Property("frame", &CinemaUnit::frame, &CinemaUnit::SetFrame)
      .Property("isPlay", &CinemaUnit::isPlay)
      .Property("isPause", &CinemaUnit::isPause)
      .Property("isDone", &CinemaUnit::isDone)
      .Property("resName", &CinemaUnit::resName)
      .Property("root", &CinemaUnit::root);
}

}  // namespace quorvel::cinema
