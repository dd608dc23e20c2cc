/*
 * Turns a sphere, capsule or box collider into one line of seven tab-separated fields and builds a
 * collider back from such a line. The first field is the kind, and reading a line goes through the
 * same switch of collider that callers can use directly, so the kind is settled before any shape
 * value is set. The helper keeps one handle to the collider it works on, filled on the first frame
 * or by a switch. A separate component gathers the objects that its own object touches. Both are
 * described to the reflection registry at the end.
 */
#include "debug/collider_helper.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

// A null result stands for "no collider wanted", which is how the switch below treats 0 and every
// number outside 1 to 3.
const std::type_info* WantedKind(int colliderType) {
  switch (colliderType) {
    case 3:
      return &typeid(BoxVolume);
    case 2:
      return &typeid(CapsuleVolume);
    case 1:
      return &typeid(SphereVolume);
    default:
      return nullptr;
  }
}

std::string Number(float value) { return text::ToString(value); }

}  // namespace

void ColliderHelper::OnFirstFrame() {
  // A collider that the object already has is taken over as it is; the sphere is added just for an
  // object without one.
  _collider = GetComponent<Collider>();
  if (!_collider) _collider = GetSceneObject()->AddComponent<SphereVolume>();
}

void ColliderHelper::ChangeCollider(int colliderType) {
  const std::type_info* wanted = WantedKind(colliderType);
  // typeid compares the exact class, so a collider of a class derived from the wanted one is
  // replaced too. A match is kept, along with its present settings.
  if (_collider && (!wanted || typeid(*_collider) != *wanted)) {
    DestroyNow(_collider);
    _collider = nullptr;
  }
  // Two cases end here: the present collider already fits, or none is wanted and the old one is
  // gone.
  if (_collider || !wanted) return;
  if (colliderType == 3) {
    _collider = GetSceneObject()->AddComponent<BoxVolume>();
  } else if (colliderType == 2) {
    _collider = GetSceneObject()->AddComponent<CapsuleVolume>();
  } else {
    _collider = GetSceneObject()->AddComponent<SphereVolume>();
  }
}

// A sphere at (0, 1, 0) with radius 0.5 gives the fields 1, 0, 1, 0, 0.5, 0, 0. The unused places
// are filled with zeros because the reader asks for seven fields whatever the kind.
std::string ColliderHelper::ToExcelStr() const {
  if (!_collider) return {};
  const Collider& collider = *_collider;
  std::vector<std::string> fields;
  auto add = [&](int kind, Vec3 center, float a, float b, float c) {
    fields = {
        std::to_string(kind), Number(center.x), Number(center.y), Number(center.z), Number(a), Number(b), Number(c)};
  };
  if (typeid(collider) == typeid(SphereVolume)) {
    const auto& sphere = static_cast<const SphereVolume&>(collider);
    add(1, sphere.Center(), sphere.Radius(), 0, 0);
  } else if (typeid(collider) == typeid(CapsuleVolume)) {
    const auto& capsule = static_cast<const CapsuleVolume&>(collider);
    // The axis travels as a float like the other numbers here, but is read back as an integer.
    add(2, capsule.Center(), capsule.Radius(), capsule.Height(), static_cast<float>(capsule.Axis()));
  } else if (typeid(collider) == typeid(BoxVolume)) {
    const auto& box = static_cast<const BoxVolume&>(collider);
    add(3, box.Center(), box.Size().x, box.Size().y, box.Size().z);
  } else {
    return {};
  }
  return text::Join(fields, "\t");
}

void ColliderHelper::FromStr(std::string_view str) {
  const std::vector<std::string> parts = text::Split(str, '\t');
  // Fields after the seventh are ignored.
  if (parts.size() < 7) {
    Log::Error("字符串格式错误 {}", str);
    return;
  }
  // A kind outside 1 to 3 removes the collider, so such a line ends at the null check below.
  ChangeCollider(text::Parse<int>(parts[0]));
  if (!_collider) {
    Log::Error("_collider == null");
    return;
  }
  auto number = [&](size_t i) { return text::Parse<float>(parts[i]); };
  const Vec3 center{number(1), number(2), number(3)};
  Collider& collider = *_collider;
  // A dynamic_cast is enough here, since the switch above has left a collider of exactly the kind
  // in the line.
  if (auto* sphere = dynamic_cast<SphereVolume*>(&collider)) {
    sphere->SetCenter(center);
    sphere->SetRadius(number(4));
  } else if (auto* capsule = dynamic_cast<CapsuleVolume*>(&collider)) {
    capsule->SetCenter(center);
    capsule->SetRadius(number(4));
    capsule->SetHeight(number(5));
    capsule->SetAxis(text::Parse<int>(parts[6]));
  } else if (auto* box = dynamic_cast<BoxVolume*>(&collider)) {
    box->SetCenter(center);
    box->SetSize({number(4), number(5), number(6)});
  }
}

std::vector<Handle<SceneObject>>& CollisionCollector::CollisionInstanceList() { return _collisionInstanceList; }

void CollisionCollector::ClearCollisionInstanceList() { _collisionInstanceList.clear(); }

void CollisionCollector::OnContactBegin(const Contact& contact) {
  const Handle<SceneObject> other = contact.OtherObject();
  if (!other) return;
  // The search keeps each object in the list once, in the order of first contact, however often
  // the two meet again.
  if (std::find(_collisionInstanceList.begin(), _collisionInstanceList.end(), other) == _collisionInstanceList.end()) {
    _collisionInstanceList.push_back(other);
  }
}

void DescribeColliderTools(reflect::Registry& types) {
  using E = ColliderHelper::EColliderType;
  types.Enum<E::None, E::Sphere, E::Capsule, E::Box>("ColliderHelper.EColliderType");
  using H = ColliderHelper;
  types.Class<H, Component>("ColliderHelper")
      .Method("ChangeCollider", &H::ChangeCollider)
      .Method("ToExcelStr", &H::ToExcelStr)
      .Method("FromStr", &H::FromStr);
  using C = CollisionCollector;
  types.Class<C, Component>("CollisionCollector")
      .Property(
          "CollisionInstanceList", [](C& self) { return self.CollisionInstanceList(); },
          [](C& self, std::vector<Handle<SceneObject>> list) { self.SetCollisionInstanceList(std::move(list)); })
      .Property("BeginCollision", &C::BeginCollision, &C::SetBeginCollision)
      .Method("ClearCollisionInstanceList", &C::ClearCollisionInstanceList);
}

}  // namespace quorvel
