#pragma once

#include <typeindex>
#include <unordered_map>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/canvas/widget.h"
#include "foundation/singleton.h"

namespace quorvel {

class EngineObject;
class Transform;

/// The base of the wrappers that scripts get in place of an element; it sits on the element's object.
class UIComponent : public Component {
 public:
  /// Throws for anything but a component.
  void SetRawObject(const Handle<EngineObject>& rawObject);
  Handle<Transform> WrappedTransform() const { return _transform; }

 protected:
  Handle<Component> _behaviour;
  Handle<Transform> _transform;
};

/// Gives scripts short calls on the element's transform; see its description.
class UIItem : public UIComponent {};

class UIUIBehaviour : public UIItem {
 public:
  Handle<Widget> _uiBehaviour() const { return _behaviour.As<Widget>(); }
  bool IsActive() const { return _uiBehaviour()->IsLive(); }
  /// Whether the element has been destroyed; throws when the wrapper never had one.
  bool IsWrappedDestroyed() const;
};

/// Finds the wrapper of an element by the element's exact class.
class UIFactory : public Singleton<UIFactory> {
 public:
  using Creator = Handle<UIItem> (*)(Component& rawObject);

  /// A second creator for a class throws.
  template <class RawObjectT>
  void RegisteCreator(Creator creator) {
    if (!_creators.emplace(typeid(RawObjectT), creator).second)
      Fail<KeyFailure>("{} has a creator already", DemangledName(typeid(RawObjectT)));
  }
  /// The wrapper, or the object itself when its class has none.
  Ref<EngineObject> Create(const Handle<EngineObject>& rawObject) const;

 private:
  std::unordered_map<std::type_index, Creator> _creators;
};

struct UIItemCreator {
  /// From now on images come wrapped. A second call does nothing.
  static void Init();
};

void DescribeUIItem(reflect::Registry& types);

}  // namespace quorvel
