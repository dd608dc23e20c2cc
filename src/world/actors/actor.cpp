/*
 * Carries an actor's main model through loading, showing and disposal, and keeps the actor at the
 * right height. Each tick fits the node to the ground, and the first full one asks for the render
 * level again, which lets the actor appear. Visibility and queryability are bit masks: a setter
 * changes one bit, and models and shadow caster are touched only when the combined result changes.
 * A loaded model reports to `_OnModelLoaded`, which hangs whatever waited for its skeleton. Work
 * that can reach other code runs in `Guarded`, and several methods look at `IsDisposed` again
 * afterwards.
 */
#include "world/actors/actor.h"

#include "core/game_hooks.h"
#include "core/ticking/lod_runners.h"
#include "engine/animation/clip_player.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/physics.h"
#include "resources/pools/instance_recycler.h"
#include "world/actors/static_actor.h"
#include "world/entities/entity_lod_group_manager.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

/// Ground that is this much higher than an actor belongs to another storey.
constexpr float kHighestLift = 2.85f;

// Only ever raises. With ground at 10, an actor at 8 is lifted to 10, while one at 7 is 3 below
// and stays. Without a height callback the ground counts as 0.
float LiftedHeight(Vec3 position, const Callback<float(float, float)>& terrainHeight) {
  const float ground = terrainHeight ? terrainHeight(position.x, position.z) : 0;
  return position.y < ground && ground - position.y < kHighestLift ? ground : position.y;
}

// Finds the surface inside one height cell and, unlike `LiftedHeight`, also lowers an actor onto
// it. With cells of 1, terrain at 3.4 and an actor at 3.2, the ray runs from 3.95 down to 3;
// scenery hit at 3.6 gives 3.6, no hit gives 3.4.
float LockedHeight(Vec3 position) {
  const GameFunction& scene = GameFunction::Instance();
  const float cell = scene.funGetCellHeight ? scene.funGetCellHeight() : 1;
  // The cell height is a divisor below, so zero or less leaves the actor where it is.
  if (cell <= 0) return position.y;

  // Without a terrain callback the actor's own height stands in, so a ray that hits nothing leaves
  // it unmoved.
  const float terrain = scene.funGetTerrainHeight ? scene.funGetTerrainHeight(position.x, position.z) : position.y;
  const float reach = cell - Actor::CELL_RAY_CAST_OFFSET;
  float base = cell * std::floor(terrain / cell);
  if (base - position.y > reach) base += cell;

  Vec3 hit;
  const bool isOnScenery = Physics::Raycast({position.x, base + reach, position.z}, -kUp, reach,
                                            Actor::HIT_TERRAIN_MASK, TriggerPolicy::Ignore, hit);
  const float surface = isOnScenery ? hit.y : terrain;
  return surface - position.y < kHighestLift ? surface : position.y;
}

float FittedHeight(Vec3 position, EHeightType type) {
  switch (type) {
    case EHeightType::LockTerrain:
      return LockedHeight(position);
    case EHeightType::OnTerrain:
      return LiftedHeight(position, GameFunction::Instance().funGetTerrainHeight);
    case EHeightType::OnTerrainSmooth:
      return LiftedHeight(position, GameFunction::Instance().funGetTerrainHeightSmooth);
    default:
      return position.y;
  }
}

// The hook gets the same placement on loading and unloading; a model without a manifest is skipped
// both times.
void AttachToTerrain(const Model& model, const MovableObject& node, bool add) {
  const auto& attach = WorldHooks::Instance().attachToTerrain;
  if (attach && model.Manifest) attach(*model.Manifest, node.GetPosition(), node.GetEulerAngles(), add);
}

}  // namespace

// For slices of 14, 14 * 4 * 1.4142135 is about 79.2, which rounds up to 80. Actors that exist
// already keep their level, since `_visibleLod` copies the default when they are constructed.
void Actor::OnSliceSizeChanged(float sliceSize) {
  SERVER_DISTANCE = CeilToInt(sliceSize * 4 * 1.4142135f);
  DefaultVisibleLod = FloorToInt(LodFlexibleWorker::LodDistanceIntervalInverse * static_cast<float>(SERVER_DISTANCE));
}

// Subtracts in 64 bits so that extreme offsets cannot overflow. A base of 16 with offset 4 gives
// 12; a base of 2 with offset 5 is held at 1.
int Actor::GetLodLimit(int baseLod, int dynamicOffset) {
  return static_cast<int>(Clamp<int64_t>(int64_t{baseLod} - dynamicOffset, VISIBLE_LOD_MIN, INT32_MAX));
}

Actor::Actor() : Actor(Shadows::Managed) {}

// `_shadows` has to be set before the body runs, because `AddCaster` reads it.
Actor::Actor(Shadows shadows) : _shadows(shadows) { AddCaster(); }

Actor::~Actor() = default;

// An actor still visible by level takes back the +1 that `_OnRenderLodChanged` counted. This comes
// first among the steps that depend on the masks, and the models go only after the caster is
// removed.
void Actor::_DoDispose() {
  ClearSyncBoneInfo();
  if (IsLodVisible() && !DisableCalcLod()) ChangeVisibleCount(-1);
  RemoveCaster(false);
  DelParentModel();
  ClearChildModels();
  ClearOtherModels();
  DestroyMainModel();
  OnModelMessage.Reset();
}

// Ticks

void Actor::Tick(float deltaTime) {
  // A far actor skips everything below, so it is neither fitted to the ground nor marked as
  // updated until it comes nearer.
  const bool isFar = RenderLod() >= kSleepLod;
  if (_model) _model->SetSleeping(isFar);
  if (isFar) return;

  Entity::Tick(deltaTime);
  // The base tick can end in disposal, after which there may be no node left to fit.
  if (IsDisposed()) return;
  UpdateHeightTypeNew();
  // Until `_updated` is set, `_OnRenderLodChanged` keeps the LOD bit off. Setting it after the
  // fitting keeps the actor from being seen at a height that was never fitted.
  if (!std::exchange(_updated, true)) NeedReapplyLod();
}

void Actor::LateTick(float) {
  SyncFollowTransform();
  SyncSlaveModelByBone();
  SyncBiprootToParent();
  SyncBoneFollowChild();
}

// Zeroing the last fitted position makes an actor that stands still away from the origin count as
// moved, so the new type takes effect on its next tick.
void Actor::SetHeightType(EHeightType type) {
  if (std::exchange(_heightType, type) != type) _lastFitPos = kZero;
}

// Remembers the fitted position, not the one it found. An actor moved from height 2 to 3 is
// therefore compared with 3 on the next tick, and no new ray is cast while it stands still.
void Actor::UpdateHeightTypeNew() {
  const Vec3 position = _node->GetPosition();
  const Vec3 moved = glm::abs(position - _lastFitPos);
  if (std::max({moved.x, moved.y, moved.z}) <= FIT_TERRAIN_STEP) return;

  _lastFitPos = {position.x, FittedHeight(position, _heightType), position.z};
  if (!Approximately(_lastFitPos, position)) _node->SetPositionNoReset(_lastFitPos);
}

// The main model

void Actor::LoadModel(Name path) {
  // An existing model is loaded with the new path instead of being replaced, so `_OnModelCreated`
  // runs only for a new one. The local reference keeps the model alive if a callback during the
  // load lets go of `_model`.
  if (IsDisposed()) return;
  Guarded([&] {
    if (const Ref<Model> model = _model) return model->Load(path, ModelLoadMask());
    _model = Model::CreateModel(path, false, ModelLoadMask());
    _OnModelCreated();
  });
}

// Leaves the model in `_model`, so a later `LoadModel` reuses it. The terrain is told first, while
// the manifest can still be passed on.
void Actor::UnloadModel() {
  const Ref<Model> model = _model;
  if (!model) return;
  Guarded([&] {
    AttachToTerrain(*model, *_node, false);
    model->Unload();
  });
}

// Without a model this is an empty string, not an empty optional.
std::optional<std::string> Actor::GetModelPath() const { return _model ? _model->Path() : std::string(); }

void Actor::SetGamePlayInfo(int64_t id, int type) {
  if (_model) _model->SetQueryInfo({.ID = id, .Type = type});
}

void Actor::SetLayer(int layer) {
  if (_node) _node->SetLayer(layer);
  if (_model) _model->SetLayer(layer);
}

bool Actor::StrikedActionLocked() const { return !_model || _model->StrikedActionLocked(); }

// Visibility and queryability may have been set while there was no model to receive them, so both
// are pushed to the new one here. Overrides must call this first.
void Actor::_OnModelCreated() {
  Listen(*_model, _OnModelLoadedCallback, &Actor::_OnModelLoaded);
  _model->SetLodParent(this);
  MarkSoundOwner(*_model);
  AttachChild(*_model->GetNode());
  _model->OnMessage = OnModelMessage.ToCallback<void(Model::Message)>();
  _DoSetVisibleImp();
  _DoSetQueryAbleImp();
}

void Actor::_OnModelLoaded(Model& model) {
  // A model that has since been replaced may still report; it must not disturb its successor.
  if (_model != &model) return;
  Guarded([&] {
    model.OnMessage = OnModelMessage.ToCallback<void(Model::Message)>();
    AttachWaitingModels();
    if (_parentModel) {
      PlaceParentModel();
      // An offset set before the main model was loaded is applied here from the stored values.
      if (_modelOffsetChildModelType == kParentModel) _parentModel->GetNode()->SetPosition(_modelOffset, Space::Self);
    }
    _DoSetVisibleImp();
    _DoSetQueryAbleImp();
    AttachToTerrain(model, *_node, true);
    PlayDefaultClip(model);
    // Playing can reach a script, which may have destroyed the actor.
    if (_model && _modelOffsetChildModelType == kMainModel) _model->GetNode()->SetPosition(_modelOffset, Space::Self);
  });
}

void Actor::PlayDefaultClip(Model& model) {
  const Handle<ClipPlayer> player = model.Manifest ? model.Manifest->animation : nullptr;
  // An action that is already cached takes precedence over the default clip.
  if (player && player->defaultClip && !model.HasCacheAction()) PlayActionByName(player->defaultClip->Name());
}

// Clears `_model` first, so that a nested call finds nothing to destroy. Each borrower still alive
// then drops its entry for the model, since a pooled model may serve another actor.
void Actor::DestroyMainModel() {
  const Ref<Model> model = std::exchange(_model, nullptr);
  if (!model) return;
  for (const Weak<Actor>& borrower : std::exchange(_borrowers, {})) {
    if (borrower) std::erase_if(borrower->_othersModel, [&](const auto& entry) { return entry.second.model == model; });
  }
  DestroyModel(*model);
}

void Actor::Listen(Model& model, LoadedHandler& handler, void (Actor::*method)(Model&)) {
  if (!handler) handler = {this, method};
  model.SetOnLoadedAction(handler);
}

void Actor::MarkSoundOwner(Model& model) const { Node::SetSFXSwitchWhoseState(model.GetNode(), IsCharacter(), true); }

// Only cuts the ties: the model leaves the actor's node, its load reports and its level parent.
// `DestroyModel` goes on to pool it, while the detaching methods hand it to the caller.
void Actor::DetachModel(Model& model) {
  model.SetParent(InstanceRecycler::RecycleRoot());
  model.SetOnLoadedAction(nullptr);
  model.SetLodParent(nullptr);
}

void Actor::DestroyModel(Model& model) {
  DetachModel(model);
  Model::DestroyModel(&model);
}

// Visibility

void Actor::SetForceShow(bool force) {
  // The old state is passed along because `_OnVisibleChanged` can read only the new one.
  const bool wasForced = std::exchange(_forceShow, force);
  if (wasForced != force) _OnVisibleChanged(Visible() || wasForced, VisibleBit::MainSwitch);
}

// Passes the same level as old and new: the level has not moved, but it must be tested against the
// new limit.
void Actor::SetVisibleLod(int lod) {
  if (std::exchange(_visibleLod, lod) != lod) _OnRenderLodChanged(RenderLod(), RenderLod());
}

void Actor::SetLodVisible(bool visible) {
  _visible.SetEnable(Index(VisibleBit::LOD), visible);
  _queryable.SetEnable(Index(VisibleBit::LOD), visible);
  _DoSetVisibleImp();
}

// The local reference keeps the actor alive through the base call. With a visible level of 16 and
// an offset of 4 it shows up to level 12. The old bit is read before it is overwritten, so the
// count changes only when the bit does.
void Actor::_OnRenderLodChanged(int oldLod, int newLod) {
  const Ref<Actor> self(this);
  Entity::_OnRenderLodChanged(oldLod, newLod);
  if (IsDisposed()) return;

  const bool wasVisible = IsLodVisible();
  const int offset = EntityLodGroupManager::Instance().GetDynamicRenderLodOffsetForEditor(LodGroupID());
  const bool shown = _updated && newLod <= GetLodLimit(_visibleLod, offset);
  _SetVisibleImp(VisibleBit::LOD, shown);
  _SetQueryableImp(VisibleBit::LOD, shown);
  if (shown != wasVisible) ChangeVisibleCount(shown ? +1 : -1);
}

// For a forced actor whose main switch goes off, shown before and shown now are both true, so
// nothing is applied. The cinema bit ignores forcing and compares `Visible()` alone.
void Actor::_SetVisibleImp(VisibleBit bit, bool value) {
  const bool before = Visible();
  _visible.SetEnable(Index(bit), value);
  if (Visible() != before) _OnVisibleChanged(before || (bit != VisibleBit::Cinema && ForceShow()), bit);
}

void Actor::_OnVisibleChanged(bool wasShown, VisibleBit bit) {
  const bool ignoreForceShow = bit == VisibleBit::Cinema;
  if ((ignoreForceShow ? Visible() : IsShown()) != wasShown) _DoSetVisibleImp(ignoreForceShow);
}

// Models of other owners are left alone here; the main model, children and mount follow the actor.
// The caster goes along, so a hidden actor leaves no shadow.
void Actor::_DoSetVisibleImp(bool ignoreForceShow) {
  if (IsDisposed()) return;
  const bool shown = ignoreForceShow ? Visible() : IsShown();
  Guarded([&] {
    if (_model) _model->SetVisible(shown);
    for (const auto& [index, child] : _childrenModel) child.model->SetVisible(shown);
    if (_parentModel) _parentModel->SetVisible(shown);
    shown ? AddCaster() : RemoveCaster(true);
  });
}

void Actor::_SetQueryableImp(VisibleBit bit, bool value) {
  const bool before = Queryable();
  _queryable.SetEnable(Index(bit), value);
  if (Queryable() != before) _DoSetQueryAbleImp();
}

void Actor::_DoSetQueryAbleImp() {
  Guarded([&] {
    if (_model) _model->SetQueryEnable(Queryable());
    for (const auto& [index, child] : _childrenModel) child.model->SetQueryEnable(Queryable());
  });
}

// Shadows

void Actor::AddCaster() {
  // The hook must accept an actor it already has: the constructor adds one, and each later showing
  // adds it again.
  const auto& add = WorldHooks::Instance().addCaster;
  if (add && _shadows == Shadows::Managed) add(*this);
}

void Actor::RemoveCaster(bool switchShadowOff) {
  const auto& remove = WorldHooks::Instance().removeCaster;
  if (remove && _shadows == Shadows::Managed) remove(*this, switchShadowOff);
}

int32_t Actor::ShadowGUID() const {
  const Ref<MovableObject> node = GetMovableObject();
  return node ? node->GetInstanceID() : -1;
}

// Uses `Visible()`, so being shown by force alone is not enough. One child model suffices even
// without a loaded main model; a mount does not count.
bool Actor::CasterActive() const {
  const Ref<MovableObject> node = GetMovableObject();
  if (!node || !Visible() || !node->GetActive()) return false;
  const bool hasRenderers = IsModelLoaded() && _model->Manifest && !_model->Manifest->renderers.empty();
  return hasRenderers || !_childrenModel.empty();
}

void Actor::SetShadow(bool cast, bool receive) {
  if (_model) {
    // A model with a renderer just for its shadow does not need its skins to cast one.
    const bool skinsCast = _model->ApplyShadow(cast, receive);
    _model->SetDynShaow();
    for (const auto& [name, skin] : _model->Skins) skin->ApplyShadow(skinsCast, receive);
  }
  for (const auto& [index, child] : _childrenModel) child.model->ApplyShadow(cast, receive);
  for (const auto& [index, other] : _othersModel) other.model->ApplyShadow(cast, receive);
  if (_parentModel) _parentModel->ApplyShadow(cast, receive);
}

// Buildings

void StaticActor::SetSleeping(bool sleeping) {
  // The flag is kept as well as applied, so a model created later starts in the same state.
  _sleeping = sleeping;
  if (_model) _model->SetSleeping(sleeping);
}

void StaticActor::_OnModelCreated() {
  Actor::_OnModelCreated();
  _model->SetSleeping(_sleeping);
}

// The strings are the names that scripts use, so they must stay when a C++ member is renamed.
void DescribeActor(reflect::Registry& types) {
  types.Class<Actor, Entity, IActor>("Actor")
      .Constructor<>()
      // Scripts assign their message handler here, as through `RegisterMessageHandler`.
      .Property(
          "OnModelMessage", [](Actor& self) { return self.OnModelMessage; },
          [](Actor& self, const ScriptFunction& handler) { self.RegisterMessageHandler(handler); }, reflect::kUnstored)
      .Field("Radius", &Actor::Radius)
      .Method("SyncBoneFollowChild", &Actor::SyncBoneFollowChild)
      .StaticField("FIT_TERRAIN_STEP", &Actor::FIT_TERRAIN_STEP)
      .StaticField("CELL_RAY_CAST_OFFSET", &Actor::CELL_RAY_CAST_OFFSET)
      .StaticField("HIT_TERRAIN_MASK", &Actor::HIT_TERRAIN_MASK)
      .StaticField("HIT_INTERACTOR", &Actor::HIT_INTERACTOR)
      .StaticField("OUT_LINE_ENABLE", &Actor::OUT_LINE_ENABLE);
}

}  // namespace quorvel
