#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/transform.h"

namespace quorvel {

inline constexpr std::string_view kNoTag = "Untagged";
inline constexpr std::string_view kMainCameraTag = "MainCamera";

/// A named thing in the scene: a transform and the components on it. The scene owns it until it is destroyed.
class SceneObject final : public EngineObject {
 public:
  /// An active, empty object; under `parent` it starts at the parent's pose.
  static Handle<SceneObject> Create(std::string_view name = {}, const Handle<Transform>& parent = nullptr);

  /// A root that is outside the scene: nothing finds it, and no component on or below it gets a callback. Templates are
  /// dormant, and so is a copy while its fields are being filled. `Wake` it, or give it a parent.
  static Handle<SceneObject> CreateDormant(std::string_view name = {});
  bool IsDormant() const;
  void Wake();

  /// The first active object with that name or path; a leading "/" starts the path at a root.
  static Handle<SceneObject> Find(std::string_view path);
  static Handle<SceneObject> FindWithTag(std::string_view tag);

  Handle<Transform> GetTransform() const { return _transform; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _active; }
  void SetActive(bool active);

  int Layer() const { return _layer; }
  /// Outside 0..31 is logged and ignored.
  void SetLayer(int layer);
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string_view tag) { _tag = tag; }

  /// While set, the components of this object get no frame, late or fixed callback.
  bool SkipsUpdate() const { return _skipsUpdate; }
  void SetSkipsUpdate(bool skips) { _skipsUpdate = skips; }

  /// A root that is marked stays when another scene is opened.
  bool SurvivesSceneLoads() const { return _survives; }
  void SurviveSceneLoads() { _survives = true; }

  /// On an active object, `OnCreate` and `OnEnable` run inside this call.
  template <class T, class... Args>
  Handle<T> AddComponent(Args&&... args) {
    const Ref<T> component = MakeRef<T>(std::forward<Args>(args)...);
    Attach(component);
    return component;
  }
  /// Adds a component that is on no object yet. A kind of `Transform` replaces the present one and takes its pose.
  void Attach(const Ref<Component>& component);

  /// In the order they were added, the transform first. To call out while walking, use `Notify`.
  std::span<const Ref<Component>> Components() const { return _components; }

  /// `T` is a class or an interface, here and below.
  template <class T>
  Handle<T> GetComponent() const {
    return _transform ? _transform->GetComponent<T>() : nullptr;
  }
  template <class T>
  Handle<T> GetOrAddComponent() {
    const Handle<T> found = GetComponent<T>();
    return found ? found : AddComponent<T>();
  }
  template <class T>
  std::vector<Handle<T>> GetComponents() const {
    return Collect<T>(Scope::Self, true);
  }
  /// Searches this object, then those below it, depth first. Inactive objects below it count only when asked for.
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const {
    return dynamic_cast<T*>(Search(Scope::Children, includeInactive, &Component::Is<T>));
  }
  template <class T>
  std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const {
    return Collect<T>(Scope::Children, includeInactive);
  }
  /// Searches this object, then its ancestors.
  template <class T>
  Handle<T> GetComponentInParent(bool includeInactive = false) const {
    return dynamic_cast<T*>(Search(Scope::Parents, includeInactive, &Component::Is<T>));
  }
  template <class T>
  std::vector<Handle<T>> GetComponentsInParent(bool includeInactive = false) const {
    return Collect<T>(Scope::Parents, includeInactive);
  }

  enum class Scope { Self, Children, Parents };
  /// The first component in `scope` that `matches` accepts, or null. `matches` must not change the scene.
  Component* Search(Scope scope, bool includeInactive, const std::function<bool(Component&)>& matches) const;

  /// Whether a component attached takes `OnBeforeDrawn`.
  bool HasDrawnListeners() const { return _drawnListeners > 0; }

  /// Which components `Notify` reaches.
  enum class Audience { Live, Created };
  /// Calls `call(component)` for each, logging failures. The calls may add and destroy anything.
  template <class Call>
  void Notify(Call&& call, Audience audience = Audience::Live) {
    for (uint32_t place = 0, end = _attached; Component *component = NextComponent(place, end);) {
      if (audience == Audience::Live ? component->_live : component->_created) Guarded([&] { call(*component); });
    }
  }

 private:
  friend class Component;
  friend class Transform;

  SceneObject() = default;
  static Handle<SceneObject> Make(std::string_view name, bool dormant);

  template <class T>
  std::vector<Handle<T>> Collect(Scope scope, bool includeInactive) const {
    std::vector<Handle<T>> found;
    Search(scope, includeInactive, [&](Component& component) {
      if (T* match = dynamic_cast<T*>(&component)) found.emplace_back(match);
      return false;
    });
    return found;
  }

  /// The next component attached at or after `place` and before `end`; removals meanwhile do not upset the walk.
  Component* NextComponent(uint32_t& place, uint32_t end) const;
  void TearDown() override;
  void Detach(Component& component);
  void RefreshActive();
  void StoreActive(bool active);
  void RefreshComponents();

  Ref<SceneObject> _self;
  Transform* _transform = nullptr;
  std::vector<Ref<Component>> _components;
  std::string _tag{kNoTag};
  uint32_t _attached = 0;
  uint32_t _drawnListeners = 0;
  uint8_t _layer = 0;
  bool _activeSelf = true;
  bool _active = false;
  bool _dormant = false;
  bool _survives = false;
  bool _skipsUpdate = false;
};

void DescribeSceneObject(reflect::Registry& types);

}  // namespace quorvel
