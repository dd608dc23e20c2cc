/*
 * Binds components to a cutscene and lets commands jump within it. Init keeps the unit, registers
 * commands and events and adds the component to the manager; enabling and disabling then switch
 * only the registration, and OnDestroy undoes all of it. The manager keeps a list of behaviours
 * per unit, from which callers fetch them by class. CinemaController answers the GotoTag command
 * by moving its unit to a tagged key.
 */
#include "cutscene/core/player/cinema_behaviour.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/tracks/track_node.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema {

void CinemaBehaviour::Init(const Ref<CinemaUnit>& cinemaUnit) {
  mCinemaUnit = cinemaUnit;
  OnInternalInit();
  if (!mCinemaUnit) return;
  // Taking the registration off first keeps a second Init with the same unit from registering
  // twice.
  Unregister();
  Register();
  CinemaBehaviourManager::Inst().Add(mCinemaUnit, *this);
}

void CinemaBehaviour::Register() {
  OnCmdReg();
  OnEvtReg();
  _registered = true;
}

void CinemaBehaviour::Unregister() {
  OnEvtUnreg();
  OnCmdUnReg();
  _registered = false;
}

void CinemaBehaviour::OnEnable() {
  if (mCinemaUnit && !_registered) Register();
}

void CinemaBehaviour::OnDisable() {
  if (mCinemaUnit && _registered) Unregister();
}

void CinemaBehaviour::OnDestroy() {
  if (!mCinemaUnit) return;
  // The unit stays set through these calls, as the unregister hooks reach their commands through
  // it.
  CinemaBehaviourManager::Inst().Remove(mCinemaUnit, *this);
  Unregister();
  OnInternalFini();
  // Lets go of the unit that it owns; a second destroy handler, a script's or the engine's, then does nothing.
  mCinemaUnit = nullptr;
}

// A behaviour already listed returns without raising the event again; one without a unit is
// announced but not listed.
void CinemaBehaviourManager::Add(const Weak<CinemaUnit>& unit, CinemaBehaviour& cmb) {
  if (unit) {
    Controllers& controllers = _cinemaBehaviourDict[unit];
    if (std::ranges::find(controllers, Handle(&cmb)) != controllers.end()) return;
    controllers.push_back(&cmb);
  }
  OnAddBehaviour.Raise(cmb);
}

void CinemaBehaviourManager::Remove(const Weak<CinemaUnit>& unit, CinemaBehaviour& cmb) {
  // Told before the lookup, so also for a behaviour whose unit was dropped already; its listeners ignore one they lack.
  OnRemoveBehaviour.Raise(cmb);
  Controllers* controllers = _cinemaBehaviourDict.Find(unit);
  if (!controllers) return;
  // Also sweeps out handles whose behaviour is gone; once the list is empty the unit's entry goes
  // too.
  std::erase_if(*controllers, [&](const Handle<CinemaBehaviour>& one) { return !one || one == &cmb; });
  if (controllers->empty()) Remove(unit);
}

void CinemaController::ChangeFrameIdx(int frameIdx) {
  if (cinemaUnit() && cinemaUnit()->isPlay()) cinemaUnit()->SetFrame(frameIdx);
}

void CinemaController::SetEvtName(const std::string& name) {
  if (const Ref<CinemaUnit> unit = cinemaUnit()) unit->evtNotify().Notify(name);
}

void CinemaController::OnCmdReg() {
  cinemaUnit()->cmdParse().Register("GotoTag", {this, &CinemaController::CmdGotoTag});
}
void CinemaController::OnCmdUnReg() {
  cinemaUnit()->cmdParse().UnRegister("GotoTag", {this, &CinemaController::CmdGotoTag});
}

void CinemaController::CmdGotoTag(const CommandArguments& args) {
  if (args.size() != 1) return;
  const std::string tag = mTagName = args.front().As<std::string>();
  // Looked up once and kept for later commands; while no track is found, each command looks again.
  if (!_tagTrack) {
    const Ref<TrackNode> track = cinemaUnit()->FindTrackNode(GetTransform(), reflect::ClassOf(*this).Name(), "TagName");
    if (!track) return;
    _tagTrack = track->data();
  }
  // The first key with the tag wins: with "loop" at frames 90 and 200, in that order, the command
  // moves to 90. An unknown tag moves nothing and raises no event, though mTagName has changed.
  for (const Ref<KeyFrameData>& key : _tagTrack->mFrameList) {
    const Ref<StringParamData> named = key->mParamData.As<StringParamData>();
    if (!named || named->mVal != tag) continue;
    cinemaUnit()->SetFrame(key->frameIdx());
    OnGotoTag.Raise(tag);
    return;
  }
}

void DescribeCinemaBehaviours(reflect::Registry& types) {
  types.Class<CinemaBehaviour, Component>("CinemaBehaviour")
      .Property("cinemaUnit", &CinemaBehaviour::cinemaUnit)
      .Method("Init", &CinemaBehaviour::Init)
      .Method("OnEnable", &CinemaBehaviour::RunOnEnable)
      .Method("OnDisable", &CinemaBehaviour::RunOnDisable)
      .Method("OnDestroy", &CinemaBehaviour::RunOnDestroy);
  types.Class<CinemaController, CinemaBehaviour>("CinemaController")
      .Property("GotoFrame", &CinemaController::GotoFrame, &CinemaController::SetGotoFrame, reflect::NoPlayback)
      .Property("EvtName", &CinemaController::EvtName, &CinemaController::SetEvtName, reflect::NoPlayback)
      .Field("TagName", &CinemaController::mTagName, reflect::kUnstored);
}

}  // namespace quorvel::cinema
