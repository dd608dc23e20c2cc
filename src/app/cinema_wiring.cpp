/*
 * Connects placed cutscenes, action key frames and quality changes to the cutscene client. For a
 * key frame, BeginCutscene finds the entry, wraps a new unit in an ActionCutscene, attaches it to
 * the owner's node and starts loading. The loader then follows the unit through its events.
 * Whether the unit ends by itself or is destroyed through the loader, the path leads to Unbind,
 * which lets go of the unit and tells the loader's owner.
 */
#include "app/cinema_wiring.h"

#include "actions/gfx_action.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/core/player/cinema_unit.h"
#include "graphics/graphics_hooks.h"
#include "scene/items/cinema_obj.h"
#include "world/nodes/node.h"

namespace quorvel {
namespace {

using cinema::CinemaManager;
using cinema::CSCinemaUnit;

/// A cutscene begun by an action's key frame. It unbinds itself once its player has been destroyed. The unit raises its
/// destroyed event only from `OnDestroy`, which its owner calls after `Destroy`, so this loader calls both.
class ActionCutscene final : public GFXCinemaLoader {
 public:
  ActionCutscene(Ref<CSCinemaUnit> unit, DestroyCallback destroyCallback)
      : GFXCinemaLoader(std::move(destroyCallback)), _unit(std::move(unit)), _name(_unit->Name()) {
    _unit->AddCinemaEvent("AftDestroy", {this, &ActionCutscene::Unbind});
  }

  std::string Name() const override { return _name; }

  bool IsRunning() const override {
    // Loading counts as running, since the player may not exist until it is done; otherwise a
    // cutscene would look finished before it had begun.
    return _unit && (_unit->IsLoading() || (_unit->Unit() && _unit->Unit()->isPlay()));
  }

  void Destroy() override {
    if (!_unit) return;
    _unit->Destroy();
    Unbind();
  }

  void OnLoaded(std::string_view error) {
    // The unit may have been let go while its data were loading, and a load that failed is not
    // passed on to it.
    if (_unit && error.empty()) _unit->OnLoaded();
  }

 private:
  void Unbind() {
    // Emptying the member first makes the rest run once: OnDestroy raises the event that leads
    // back here, and a nested call finds nothing to do. The local reference keeps the unit alive
    // until the end.
    const Ref<CSCinemaUnit> unit = std::exchange(_unit, nullptr);
    if (!unit) return;
    unit->RemoveCinemaEvent("AftDestroy", {this, &ActionCutscene::Unbind});
    unit->OnDestroy();
    // Called last, when the loader already reports that it is not running.
    _OnDestroyed();
  }

  // Must stay declared before _name, whose initialiser reads the name through this member after
  // the constructor's argument has been moved from. The copied name still answers once the unit is
  // gone.
  Ref<CSCinemaUnit> _unit;
  std::string _name;
};

Ref<GFXCinemaLoader> BeginCutscene(const CinemaKeyFrame& key, Node& owner,
                                   GFXCinemaLoader::DestroyCallback destroyCallback) {
  const cinema::CinemaListJsonData::Data* entry = CinemaManager::Instance().FindEntry(key.TemplateId);
  if (!entry) return nullptr;
  const Ref<CSCinemaUnit> unit = MakeRef<CSCinemaUnit>(entry->path);
  unit->SetAutoPlay(key.AutoPlay);
  // Made before loading starts, because the load callback is bound to it.
  const Ref<ActionCutscene> show = MakeRef<ActionCutscene>(unit, std::move(destroyCallback));
  unit->AttachToNode(Ref<Node>(&owner));
  const std::string path =
      fmt::format("{}{}{}", CinemaObj::RuntimeResRootPath, entry->path, CinemaObj::RuntimeResExName);
  if (!unit->Load(path, IStageCinemaUnit::Loaded(show.Get(), &ActionCutscene::OnLoaded))) return nullptr;
  // Loading starts the player afresh, which forgets an earlier wish to destroy itself.
  if (key.AutoDestroy) unit->AutoDestroy();
  return show;
}

}  // namespace

void ConnectCinemas() {
  StageCinemaHooks& stage = StageCinemaHooks::Instance();
  stage.createUnit = [](std::string_view name) -> Ref<IStageCinemaUnit> {
    return MakeRef<CSCinemaUnit>(std::string(name));
  };
  stage.isTimeIntervalLegal = [](int phase, std::string_view name) {
    return CinemaManager::Instance().IsTimeIntervalLegal(phase, name);
  };
  stage.satisfiedCinemaName = [](int phase, std::string_view name) {
    return CinemaManager::Instance().GetTimeIntervalSatisiedCinemaName(phase, name).value_or("");
  };
  stage.isLodCanVisible = [](const Transform& at, std::string_view name) {
    return CSCinemaUnit::IsLodCanVisible_Static(Handle<Transform>(const_cast<Transform*>(&at)), name);
  };
  ActionHooks::Instance().beginCutscene = &BeginCutscene;
  // The new level is ignored here, as the cutscene manager is told only that something changed.
  // This handler is added to an event, while the hooks above are assigned and simply replaced.
  GraphicsHooks::Instance().profileLevelChanged.Add([](int) { CinemaManager::Instance().OnQualityLevelChanged(); });
}

}  // namespace quorvel
