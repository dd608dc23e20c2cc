#pragma once

#include <vector>

#include "core/ticking/lod_runners.h"
#include "core/ticking/tickable.h"
#include "cutscene/client/lists/cinema_lists.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "engine/base/lifetime/event.h"
#include "engine/script/script_reference.h"
#include "scene/items/cinema_obj.h"

namespace quorvel {
class Node;
}

namespace quorvel::cinema {

class ActorNode;
class CinemaController;
class CinemaUnit;
class CSCinemaUnit;
class UICinemaController;
struct CinemaLoadRes;

namespace plugins {
class CinemaCamera;
class CinemaUICamera;
class ClientActorController;
class MBPreloadPlayerAvatarResources;
}  // namespace plugins

/// A game-side handler of one plug-in controller. It subscribes in its constructor and removes exactly those
/// subscriptions in `Destroy`; the unit destroys it once when it unbinds.
class ICinemaBehaviour : public Object {
 public:
  virtual void OnCinemaPlay() = 0;
  virtual void OnCinemaPlayEnd() = 0;
  virtual void Destroy() = 0;
};

class IUpdateableCinemaBehaviour : public ICinemaBehaviour {
 public:
  virtual void Update(float deltaTime) = 0;
};

class CinemaBehaviourHandler : public ICinemaBehaviour {
 public:
  void OnCinemaPlay() override {}
  void OnCinemaPlayEnd() override {}
};

class UpdateableCinemaBehaviourHandler : public IUpdateableCinemaBehaviour {
 public:
  void OnCinemaPlay() override {}
  void OnCinemaPlayEnd() override {}
  void Update(float) override {}
};

/// What the rows of the binding table share while a unit binds its handlers.
struct CinemaBinding {
  CSCinemaUnit& unit;
  const Ref<CinemaUnit>& player;
  const CinemaListJsonData::Data& entry;
  /// None for a cutscene without record.
  Ref<CinemaJsonData> record;
  Ref<CameraCinemaJsonData> cameraRecord;
  /// Found by the camera row, for a camera record only.
  Handle<plugins::CinemaCamera> cinemaCamera;
  /// The cutscene's UI controllers, once their row has run.
  std::vector<Handle<UICinemaController>> uiControllers;
  bool hasRealRoot = false;
};

/// The controllers of kind `T` that the binding cutscene registered, in their order.
template <class T>
std::vector<Handle<T>> Each(const CinemaBinding& binding) {
  std::vector<Handle<T>> found;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(binding.player), found);
  return found;
}

/// The first of them, or none.
template <class T>
Handle<T> First(const CinemaBinding& binding) {
  const std::vector<Handle<T>> found = Each<T>(binding);
  return found.empty() ? nullptr : found.front();
}

/// The rows that bind handlers to a loaded cutscene's controllers, by step and then in the order they were added.
class CinemaHandlerTable {
 public:
  using Binder = void (*)(CinemaBinding&);
  static void Add(int step, Binder binder);
  static void Run(CinemaBinding& binding);
  static size_t Count();
  static void Clear();
};

/// Fills the binding table, once per process; every handler that the client has is listed there.
void InstallCinemaHandlers();

/// The game's handle of one cutscene: it loads and plays the player, binds the handlers and ticks them.
class CSCinemaUnit final : public IStageCinemaUnit, public ITickable {
 public:
  /// One actor node whose renderers follow the level of detail.
  class LodTickableTrackNode final : public Object, public IFlexible {
   public:
    static constexpr int VISIBLE_LOD_DEFAULT = 8;
    static constexpr int VISIBLE_LOD_MAX = 100;
    static constexpr int VISIBLE_LOD_MIN = 4;

    LodTickableTrackNode(Ref<ActorNode> actorNode, int visibleLod);

    Handle<Transform> GetLodTransform() override;
    bool DisableCalcLod() const override { return _disableCalcLod; }
    int TickLod() const override { return _tickLodSelf; }
    void SetTickLod(int lod) override { _tickLodSelf = lod; }
    int RenderLod() const override { return _renderLodSelf; }
    void SetRenderLod(int lod) override;
    bool Visible() const { return _visible; }
    int VisibleLod() const { return _visibleLod; }

    Event<LodTickableTrackNode&> OnCinemaActorDestroy;

   private:
    Ref<ActorNode> _actorNode;
    int _visibleLod = VISIBLE_LOD_DEFAULT;
    bool _visible = true;
    bool _disableCalcLod = false;
    int _renderLodSelf = 0;
    int _tickLodSelf = 0;
  };

  CSCinemaUnit(std::string name, ScriptTable luaCinemaUnit = {});
  ~CSCinemaUnit() override;

  // The stage's and the scripts' operations.
  std::string Name() const override { return _name; }
  bool Load(std::string_view path, const Loaded& loaded) override;
  bool Load(std::string_view path, const Callback<void(const CinemaLoadRes&)>& loaded);
  bool IsLoading() const override { return _isLoading; }
  bool IsLoaded() const override;
  void OnLoaded() override;
  void Play(bool immediate) override;
  void Finish() override;
  void Destroy() override;
  void OnDestroy() override;
  Handle<Transform> RealRoot() const override;
  Handle<Transform> Anchor() const override;
  bool HasAnchorBehaviour() const override;

  void AutoDestroy();
  void GotoTag(const std::string& tag);
  void Restart();
  void Reset();
  void AddCinemaEvent(std::string_view name, const Callback<void()>& callback);
  void RemoveCinemaEvent(std::string_view name, const Callback<void()>& callback);
  void SetCinemaHighSpeedPlay(bool allow, float seconds);
  void AttachToNode(const Ref<Node>& node);
  void SetPosAndRota(Vec3 position, Quat rotation);
  Handle<Transform> GetActorTransformFromActorName(std::string_view actorName) const;
  bool IsWaitLoaderListEmpty() const;
  /// The first controller of type `T` that the player registered.
  template <class T>
  bool TryGetBehaviure(Handle<T>& controller) const {
    controller = nullptr;
    return _cinemaUnit && CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(_cinemaUnit), controller);
  }
  float GetLodDistance() const;
  bool IsLodCanVisible(const Handle<Transform>& parent);
  /// For a cutscene that has no unit yet.
  static bool IsLodCanVisible_Static(const Handle<Transform>& parent, std::string_view name);
  void OnResolutionChanged(int width, int height);

  const Ref<CinemaUnit>& Unit() const { return _cinemaUnit; }
  CinemaType GetCinemaType() const { return _type; }
  int Id() const { return _id; }
  bool LodVisible() const { return _lodVisible; }
  const ScriptTable& LuaCinemaUnit() const { return _luaCinemaUnit; }
  void SetAutoPlay(bool autoPlay) { _autoPlay = autoPlay; }
  const Handle<plugins::CinemaUICamera>& CinemaUICameraController() const { return _cinemaUICamera; }
  void SetCinemaUICamera(Handle<plugins::CinemaUICamera> camera) { _cinemaUICamera = std::move(camera); }
  void SetCinemaController(Handle<CinemaController> controller);
  /// The cutscene's first player-avatar preload, for the avatar editor.
  const Handle<plugins::MBPreloadPlayerAvatarResources>& PlayerAvatarResPreload() const {
    return _playerAvatarResPreload;
  }
  void SetPlayerAvatarResPreload(Handle<plugins::MBPreloadPlayerAvatarResources> preload) {
    _playerAvatarResPreload = std::move(preload);
  }

  // For the binding table's rows.
  void AddBehaviour(const Ref<ICinemaBehaviour>& behaviour) { _cinemaBehaviours.push_back(behaviour); }
  void AddUpdateableBehaviour(const Ref<IUpdateableCinemaBehaviour>& behaviour) {
    _updateableCinemaBehaviours.push_back(behaviour);
  }
  void AddLuaHandler(const ScriptTable& handler) { _luaHandlerList.push_back(handler); }
  /// Counts an actor whose model the unit waits for, until the controller reports it loaded.
  void WaitForActor(const Handle<plugins::ClientActorController>& controller);
  int LoadingCounter() const { return _loadingCounter; }
  const std::vector<Ref<ICinemaBehaviour>>& Behaviours() const { return _cinemaBehaviours; }
  const std::vector<Ref<IUpdateableCinemaBehaviour>>& UpdateableBehaviours() const {
    return _updateableCinemaBehaviours;
  }
  int LodNodeCount() const { return _actorNodeLodFlexibleRunner.Count(); }
  const std::vector<Ref<LodTickableTrackNode>>& LodNodes() const { return _lodNodes; }

  // The manager's runner.
  void Tick(float deltaTime) override;
  void TickSlow(float deltaTime) override;
  void TickVerySlow(float) override {}

  Event<CSCinemaUnit&> OnDestroyed;

 private:
  void ApplyLowQuality(std::string& path) const;
  void Subscribe();
  void _onPrePlayFinish();
  void _onAftPlay();
  void _OnAllLoadFinished();
  void _OnClientActorLoaded(plugins::ClientActorController& controller, Handle<Transform> transform);
  void _OnGotoTagCallback(const std::string& tag);
  void _OnCinemaActorNodeDestroy(LodTickableTrackNode& node);
  void BuildLodNodes(const Ref<CinemaJsonData>& record);
  /// Does nothing: the nodes are built from the record.
  void _BuildLodTickableTrackNodes() {}
  void CacheRoots() const;

  int _id = 0;
  CinemaType _type = CinemaType::None;
  std::string _name;
  bool _isLoading = false;
  std::vector<float> _lodDistances;
  bool _hasLodDistances = false;
  /// The distances that the class-wide rule looked up last.
  static inline std::vector<float> _staticLodDistances;
  bool _lodVisible = false;
  Ref<CinemaUnit> _cinemaUnit;
  ScriptTable _luaCinemaUnit;
  Handle<CinemaController> _cinemaController;
  Handle<plugins::CinemaUICamera> _cinemaUICamera;
  int _loadingCounter = 0;
  std::vector<Handle<plugins::ClientActorController>> _awaitedActors;
  mutable Handle<Transform> _realRoot;
  mutable Handle<Transform> _pivot;
  Weak<Node> _parentNode;
  bool _autoPlay = false;
  Handle<plugins::MBPreloadPlayerAvatarResources> _playerAvatarResPreload;
  std::vector<Ref<ICinemaBehaviour>> _cinemaBehaviours;
  std::vector<Ref<IUpdateableCinemaBehaviour>> _updateableCinemaBehaviours;
  std::vector<ScriptTable> _luaHandlerList;
  ClientLodFlexibleRunner _actorNodeLodFlexibleRunner{true};
  std::vector<Ref<LodTickableTrackNode>> _lodNodes;
};

void DescribeCinemaUnitHandle(reflect::Registry& types);

}  // namespace quorvel::cinema
