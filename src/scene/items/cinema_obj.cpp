/*
 * Runs a placed cutscene through the item life cycle of TemplateObj, with a unit made by the
 * cutscene client in place of a pooled asset. The inherited update calls Load and Unload by
 * visibility; Load picks the name allowed in the current day phase, and _OnLoaded hangs the result
 * under this object and gives it the record's pose. From the first Load until Unload the object
 * also listens to the day phase, which can finish one cutscene and load another.
 */
#include "scene/items/cinema_obj.h"

#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/records/stage_items.h"

namespace quorvel {
namespace {

int CurrentPhase() {
  const auto& phase = StageCinemaHooks::Instance().crtDayPhase;
  return phase ? phase() : 0;
}

// Without the hook every cutscene counts as allowed in every phase.
bool IsLegal(int phase, std::string_view name) {
  const auto& legal = StageCinemaHooks::Instance().isTimeIntervalLegal;
  return !legal || legal(phase, name);
}

std::string SatisfiedName(int phase, std::string_view name) {
  const auto& find = StageCinemaHooks::Instance().satisfiedCinemaName;
  return find ? find(phase, name) : std::string();
}

}  // namespace

Handle<SceneObj> CinemaObj::AddObjComponent(SceneObject& host) { return host.AddComponent<CinemaObj>(); }

bool CinemaObj::Active() const { return TemplateObj::Active() && SceneConfig::SceneCinemaEnable(); }

// Both states come from the unit alone, since the request and loaded flag of the base are not used
// by this Load.
bool CinemaObj::IsLoading() const { return _cinemaUnit && _cinemaUnit->IsLoading(); }
bool CinemaObj::IsLoaded() const { return _cinemaUnit && _cinemaUnit->IsLoaded(); }

// Outside play a cutscene is never visible, so the inherited update does not load it there.
bool CinemaObj::_IsObjCanVisible() {
  const auto& visible = StageCinemaHooks::Instance().isLodCanVisible;
  return Engine::IsPlaying() && (!visible || visible(*GetTransform(), ResName()));
}

void CinemaObj::Load() {
  if (!TemplateData() || IsLoading() || ResName().empty()) return;
  try {
    // The flag keeps repeated loads from subscribing twice. Subscribing comes before the name is
    // chosen, so an object with no cutscene for this phase still hears of the next one.
    if (!std::exchange(_subscribed, true))
      StageCinemaHooks::Instance().onDayPhaseChange.Add(this, &CinemaObj::_OnDayPhaseChange);
    const int phase = CurrentPhase();
    std::string name = ResName();
    if (!IsLegal(phase, name)) name = SatisfiedName(phase, name);
    if (!name.empty()) LoadByName(name);
  } catch (const std::exception& failure) {
    DropUnit();
    Console::Error::WriteLine("CinemaObj::Load({0}) hit Exception {1}", ResName(), failure.what());
  }
}

void CinemaObj::LoadByName(const std::string& name) {
  // The unit is made once and then reused for other names; only the path passed to Load changes.
  if (!_cinemaUnit) {
    const auto& create = StageCinemaHooks::Instance().createUnit;
    _cinemaUnit = create ? create(name) : nullptr;
    if (!_cinemaUnit) return;
  }
  if (!Engine::IsPlaying()) return;
  // The name "a" gives "prefab/cinema/animation/a.asset".
  _cinemaUnit->Load(fmt::format("{}{}{}", RuntimeResRootPath, name, RuntimeResExName),
                    IStageCinemaUnit::Loaded(this, &CinemaObj::_OnLoaded));
}

void CinemaObj::_OnDayPhaseChange(int dayPhase) {
  if (_cinemaUnit && !_cinemaUnit->Name().empty() && !IsLegal(dayPhase, _cinemaUnit->Name())) _cinemaUnit->Finish();
  if (!TemplateData()) return;
  // The search starts from the record's name, not from the cutscene that is loaded now.
  const std::string name = SatisfiedName(dayPhase, ResName());
  if (!name.empty()) LoadByName(name);
}

void CinemaObj::_OnLoaded(std::string_view error) {
  // The unit may have been dropped before its answer arrives.
  if (!_cinemaUnit) return;
  if (const Handle<Transform> root = _cinemaUnit->RealRoot()) {
    root->SetParent(GetTransform());
    if (!root->Parent()) Console::Error::WriteLine("!!!!!!!!!!!!!!!!!!!!!!this is can not be!!!!!!!!!!!!!!!!!!!!");
    _cinemaUnit->OnLoaded();
    _cinemaUnit->Play(false);
    if (_cinemaUnit->HasAnchorBehaviour() && _cinemaUnit->Anchor()) _cinemaUnit->Anchor()->SetLocalPosition(kZero);
    // The base finds the instance here for its transform and gizmo work, but it stays the unit's
    // property.
    _resObj = root->GetSceneObject();
    _resObj->SetActive(Active() && ParentNode() && ParentNode()->NodeActive());
    // The pose is set after the parenting, so position and angles hold in world space whatever the
    // parent's own place.
    root->SetPosition(TemplateData()->pos());
    root->SetEulerAngles(TemplateData()->rot());
    root->SetLocalScale(TemplateData()->scale());
  } else {
    Console::Error::WriteLine("实景动画加载失败:{0}, {1}", ResName(), error);
  }
  SetTransDirty(true);
}

void CinemaObj::OnDrawGizmosSelected() {
  if (_resObj && SceneConfig::IsVisible(SceneConfig::EVisibleMask::Combine))
    GizmosHelper::DrawWireInstance(_resObj, GameScene::CINEMA_TEMPLATE_MESH_COLOR);
}

void CinemaObj::DropUnit() {
  if (!_cinemaUnit) return;
  // The member is emptied first, so a load callback raised during the destruction finds no unit
  // and returns; the local reference keeps the unit alive through both calls.
  const Ref<IStageCinemaUnit> unit = std::exchange(_cinemaUnit, nullptr);
  unit->Destroy();
  unit->OnDestroy();
}

// The base version is not called: it would try to recycle _resObj through an asset, and a cutscene
// has none.
void CinemaObj::Unload() {
  DropUnit();
  _resObj = nullptr;
  if (std::exchange(_subscribed, false))
    StageCinemaHooks::Instance().onDayPhaseChange.Remove(this, &CinemaObj::_OnDayPhaseChange);
}

void DescribeCinemaObj(reflect::Registry& types) { types.Class<CinemaObj, TemplateObj>("CinemaObj"); }

}  // namespace quorvel
