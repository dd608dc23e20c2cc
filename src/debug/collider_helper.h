#pragma once

#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Collider;

/// Gives its object's collider a one-line, tab-separated text form for spreadsheets, and rebuilds it from one.
class ColliderHelper : public Component {
 public:
  enum class EColliderType { None = 0, Sphere = 1, Capsule = 2, Box = 3 };

  /// Replaces the collider unless it is of exactly the wanted kind; any other value than 1 to 3 leaves none.
  void ChangeCollider(int colliderType);
  /// Kind, centre and three numbers; empty without a sphere, capsule or box.
  std::string ToExcelStr() const;
  /// Refuses, with an error line, a text of fewer than seven fields; a number that does not read throws.
  void FromStr(std::string_view str);

  const Handle<Collider>& GetCollider() const { return _collider; }

 private:
  void OnFirstFrame() override;

  Handle<Collider> _collider;
};

/// Lists the objects that its object has touched.
class CollisionCollector : public Component {
 public:
  std::vector<Handle<SceneObject>>& CollisionInstanceList();
  void SetCollisionInstanceList(std::vector<Handle<SceneObject>> list) { _collisionInstanceList = std::move(list); }
  void ClearCollisionInstanceList();

  bool BeginCollision() const { return _beginCollision; }
  void SetBeginCollision(bool begin) { _beginCollision = begin; }

 private:
  void OnContactBegin(const Contact& contact) override;

  std::vector<Handle<SceneObject>> _collisionInstanceList;
  bool _beginCollision = false;
};

void DescribeColliderTools(reflect::Registry& types);

}  // namespace quorvel
