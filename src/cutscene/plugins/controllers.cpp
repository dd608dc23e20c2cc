/*
 * Runs the shared life of the plug-in controllers. Binding works out the names and the editor
 * flag, registers event hooks and then starts the controller; unbinding removes the hooks before
 * the controller's own clean-up.
 */
#include "cutscene/plugins/controllers.h"

#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

Handle<Transform> MBCinemaBehaviour::GetActorTransform() const {
  return GetTransform() ? GetTransform()->Parent() : nullptr;
}

// The editor flag has to be set before _OnDispatcherReg, because Listen reads it to choose the
// events. An object "Body" under "Hero" is named "Hero/Body"; without a parent it stands in for
// its own actor as "Body/Body".
void MBCinemaBehaviour::OnInternalInit() {
  const Handle<Transform> actor = GetActorTransform();
  _actorName = actor ? actor->Name() : Name();
  _fullName = fmt::format("{}/{}", _actorName, Name());
  _isEditor = cinemaUnit() && cinemaUnit()->isEditor();
  _OnDispatcherReg();
  _OnInit();
}

void MBCinemaBehaviour::OnInternalFini() {
  _OnDispatcherUnReg();
  _OnDestroy();
}

void MBCinemaEventBehaviour::_OnUpdate() {
  if (IsEditor() || (cinemaUnit() && cinemaUnit()->isPlay())) _OnPlayingUpdate();
}

// Registration and removal share this list, so both name the same pairs of object and hook.
// Without a unit nothing happens.
void MBCinemaEventBehaviour::Listen(bool listens) {
  if (!cinemaUnit()) return;
  EventNotify& events = cinemaUnit()->evtNotify();
  const auto change = [&](std::string_view name, void (MBCinemaEventBehaviour::*hook)()) {
    listens ? events.Register(name, {this, hook}) : events.UnRegister(name, {this, hook});
  };
  change("OnLoadFinish", &MBCinemaEventBehaviour::_OnLoadFinish);
  change("PrePlayFinish", &MBCinemaEventBehaviour::_OnPlayStart);
  change("AftPlay", &MBCinemaEventBehaviour::_OnPlayEnd);
  // The flag may have changed since the registration, so removal does not ask for it.
  if (listens && !IsEditor()) return;
  change("OnPause", &MBCinemaEventBehaviour::_OnCinemaPause);
  change("OnContinue", &MBCinemaEventBehaviour::_OnCinemaContinue);
}

void DescribeControllerBases(reflect::Registry& types) {
  types.Class<MBCinemaBehaviour, CinemaBehaviour>("MBCinemaBehaviour")
      .StaticProperty("IsEditor", &MBCinemaBehaviour::IsEditor)
      .Property("FullName", &MBCinemaBehaviour::FullName)
      .Method("GetActorTransform", &MBCinemaBehaviour::GetActorTransform);
  types.Class<MBCinemaEventBehaviour, MBCinemaBehaviour>("MBCinemaEventBehaviour");
}

}  // namespace quorvel::cinema::plugins
