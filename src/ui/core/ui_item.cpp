/*
 * Wraps engine UI elements in `UIItem` components and describes those wrappers for reflection.
 * `UIFactory::Create` picks a creator by the element's exact class, and the creator finds or adds
 * the wrapper on the same object and points it at the element. `UIItemCreator::Init` registers the
 * creators and has to run before a lookup can yield a wrapper; until then elements come back
 * unwrapped. The pose methods are written once as a template and registered twice, under local and
 * world names.
 */
#include "ui/core/ui_item.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/helpers/extented_component.h"
#include "ui/graphics/ui_image.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/widgets/image_ex.h"

namespace quorvel {
namespace {

// Reuses a wrapper already on the object, so wrapping an element again yields the same component,
// pointed anew at the element passed in.
template <class UIItemT>
Handle<UIItem> _CreatorTemplateFunc(Component& rawObject) {
  const Handle<UIItemT> wrapper = rawObject.GetSceneObject()->GetOrAddComponent<UIItemT>();
  wrapper->SetRawObject(&rawObject);
  return wrapper;
}

struct CreatorState {
  bool _inited = false;
};

// The names of the pose methods in each space, in the order that `Pose::Describe` gives them.
constexpr const char* kLocalNames[] = {
    "GetLocalPosition",  "GetLocalPositionX",     "GetLocalPositionY", "SetLocalPosition",  "SetLocalPositionX",
    "SetLocalPositionY", "SetLocalPositionXY",    "GetLocalRotation",  "GetLocalRotationX", "GetLocalRotationY",
    "GetLocalRotationZ", "GetLocalRotationEuler", "SetLocalRotation",  "SetLocalRotationX", "SetLocalRotationY",
    "SetLocalRotationZ", "SetLocalRotationXYZ"};
// Entry n must mean the same operation as entry n of the local list, because both are paired with
// one sequence of methods.
constexpr const char* kWorldNames[] = {
    "GetPosition",   "GetPositionX", "GetPositionY", "SetPosition",  "SetPositionX",  "SetPositionY",
    "SetPositionXY", "GetRotation",  "GetRotationX", "GetRotationY", "GetRotationZ",  "GetRotationEuler",
    "SetRotation",   "SetRotationX", "SetRotationY", "SetRotationZ", "SetRotationXYZ"};
static_assert(std::size(kLocalNames) == std::size(kWorldNames));

/// The pose of an item in one space. Setting a position puts it on the plane z = 0.
template <Space kSpace>
struct Pose {
  static constexpr bool kLocal = kSpace == Space::Self;

  static Vec3 Position(UIItem& item) {
    return kLocal ? item.WrappedTransform()->LocalPosition() : item.WrappedTransform()->Position();
  }
  static void SetPosition(UIItem& item, Vec2 position) {
    Transform& transform = *item.WrappedTransform();
    // `Vec2` carries no depth, so z is reset to 0 even when a caller changes x alone.
    kLocal ? transform.SetLocalPosition({position, 0}) : transform.SetPosition({position, 0});
  }
  static Quat Rotation(UIItem& item) {
    return kLocal ? item.WrappedTransform()->LocalRotation() : item.WrappedTransform()->Rotation();
  }
  static void SetRotation(UIItem& item, Quat rotation) {
    Transform& transform = *item.WrappedTransform();
    kLocal ? transform.SetLocalRotation(rotation) : transform.SetRotation(rotation);
  }
  template <int kAxis>
  static float Angle(UIItem& item) {
    return ToEuler(Rotation(item))[kAxis];
  }
  // Changes one angle by taking the rotation apart and building it again.
  template <int kAxis>
  static void SetAngle(UIItem& item, float angle) {
    // Different angles can describe the same rotation, so the other two may come back as different
    // numbers from those set earlier.
    Vec3 angles = ToEuler(Rotation(item));
    angles[kAxis] = angle;
    SetRotation(item, FromEuler(angles));
  }

  // Pairs methods with names purely by the order of the `add` calls. A new method needs a name at
  // the same place in both lists; swapping two calls would bind them to each other's names.
  static void Describe(reflect::ClassBuilder<UIItem>& item) {
    const auto& names = kLocal ? kLocalNames : kWorldNames;
    int next = 0;
    const auto add = [&](const reflect::MethodFunction& method) { item.Method(names[next++], method); };
    add(&Position);
    add([](UIItem& self) { return Position(self).x; });
    add([](UIItem& self) { return Position(self).y; });
    add(&SetPosition);
    add([](UIItem& self, float x) { SetPosition(self, {x, Position(self).y}); });
    add([](UIItem& self, float y) { SetPosition(self, {Position(self).x, y}); });
    add([](UIItem& self, float x, float y) { SetPosition(self, {x, y}); });
    add(&Rotation);
    add(&Angle<0>);
    add(&Angle<1>);
    add(&Angle<2>);
    add([](UIItem& self) { return ToEuler(Rotation(self)); });
    add(&SetRotation);
    add(&SetAngle<0>);
    add(&SetAngle<1>);
    add(&SetAngle<2>);
    add([](UIItem& self, float x, float y, float z) { SetRotation(self, FromEuler(x, y, z)); });
    // The static assertion compares only the two name lists. This compares them with the calls
    // made: 16 calls against 17 names would fail here.
    if (next != static_cast<int>(std::size(kLocalNames))) Fail("the pose methods and their names differ in number");
  }
};

}  // namespace

// Expects a component, as its transform is read at once. The transform is kept separately so that
// it can still be reached after the element itself has been destroyed.
void UIComponent::SetRawObject(const Handle<EngineObject>& rawObject) {
  _behaviour = rawObject.As<Component>();
  _transform = _behaviour->GetTransform();
}

// Answers for the wrapped element, not for this wrapper. If the element is gone but its transform
// remains, the result is true. A wrapper with neither, or whose element is not a UI behaviour,
// fails instead of answering.
bool UIUIBehaviour::IsWrappedDestroyed() const {
  if (_behaviour ? !_uiBehaviour() : !_transform) FailNull();
  return !_behaviour;
}

Ref<EngineObject> UIFactory::Create(const Handle<EngineObject>& rawObject) const {
  if (!rawObject) return nullptr;
  const EngineObject& object = *rawObject;
  // `typeid` on a reference gives the object's own class, so a class derived from a registered one
  // is not matched.
  const auto found = _creators.find(typeid(object));
  // An element without a creator is returned as it is, so callers must accept either a wrapper or
  // the plain object.
  if (found == _creators.end()) return rawObject.Lock();
  return found->second(*rawObject.Cast<Component>()).Lock();
}

void UIItemCreator::Init() {
  // The flag is set as it is read, so later calls return at once.
  if (std::exchange(Global<CreatorState>()._inited, true)) return;
  UIFactory& factory = UIFactory::Instance();
  factory.RegisteCreator<TextureImage>(&_CreatorTemplateFunc<UIRawImage>);
  factory.RegisteCreator<SpriteImage>(&_CreatorTemplateFunc<UIImage>);
  // Needs its own entry because of the exact match, though it shares its wrapper type with
  // `SpriteImage`.
  factory.RegisteCreator<ImageEx>(&_CreatorTemplateFunc<UIImage>);
  // Lets code that knows only `ExtentedInstance` obtain wrappers through the same factory.
  ExtentedInstance::Wrapper() = [](Component& element) -> Ref<Object> {
    return UIFactory::Instance().Create(&element);
  };
}

void DescribeUIItem(reflect::Registry& types) {
  types.Class<UIComponent, Component>("Framework.UIComponent").Method("SetRawObject", &UIComponent::SetRawObject);
  auto item = types.Class<UIItem, UIComponent>("Framework.UIItem");
  // By the name of the component's own class, as well as by a class.
  item.Method("GetComponent", [](UIItem& self, const std::string& type) -> Handle<Component> {
    return self.GetSceneObject()->Search(SceneObject::Scope::Self, true, [&](Component& one) {
      const reflect::TypeInfo& kind = reflect::ClassOf(one);
      // Accepts the short or the full name, and only that of the component's own class, so the
      // name of a base class finds nothing.
      return kind.Name() == type || kind.FullName() == type;
    });
  });
  item.Method("GetComponent",
              [](UIItem& self, const reflect::TypeInfo& of) { return FindComponent(*self.GetSceneObject(), of); });
  // Each call adds 17 methods to the same builder; the two name lists keep them apart.
  Pose<Space::Self>::Describe(item);
  Pose<Space::World>::Describe(item);
  // `IsDestroyed` is bound to `IsWrappedDestroyed`, so reflection callers learn about the element
  // rather than the wrapper.
  types.Class<UIUIBehaviour, UIItem>("Framework.UI.UIUIBehaviour")
      .Property("_uiBehaviour", &UIUIBehaviour::_uiBehaviour)
      .Method("IsActive", &UIUIBehaviour::IsActive)
      .Method("IsDestroyed", &UIUIBehaviour::IsWrappedDestroyed);
}

}  // namespace quorvel
