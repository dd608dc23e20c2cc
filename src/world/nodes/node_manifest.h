#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "foundation/values/terrain_attach.h"

namespace quorvel {

class AttachedGfxBehavior;
class ClipPlayer;
class LineRenderer;
class ParticleEmitter;
class Renderer;
class SkinnedRenderer;
class StateAnimator;
class SwingBone;
class SwingBoneCollider;
class TrailRenderer;

/// On the root of a template: the components that the game needs of it, found once so that nothing searches later.
class NodeManifest final : public Component {
 public:
  using Components = std::vector<Handle<Component>>;
  using Hook = Callback<void(NodeManifest&)>;

  /// Components under a class's full name, or under a free key such as "QualityLow".
  struct ComponentArray {
    const std::string& TypeName() const { return _typeName; }
    const Components& Componets() const { return _componets; }
    int Length() const { return static_cast<int>(_componets.size()); }
    void SetComponents(std::string_view typeName, Components componets) {
      _typeName = typeName;
      _componets = std::move(componets);
    }

    std::string _typeName;
    Components _componets;
  };

  using TerrainAttach = quorvel::TerrainAttach;

  /// Run for every manifest; the last two only in play.
  static Hook& OnNodeAwake();
  static Hook& OnNodeEnable();
  static Hook& OnNodeDisable();
  /// Whether the engine was out of play when this was first asked.
  static bool IsEditorMode();

  static Handle<NodeManifest> Get(const Handle<SceneObject>& instance);
  /// Adds or refreshes the instance's manifest, and destroys those below it.
  static Handle<NodeManifest> Build(const Handle<SceneObject>& instance);
  /// Records the components of `type` under its full name, and answers whether anything changed.
  static bool CollectComponents(const Handle<SceneObject>& instance, const reflect::TypeInfo* type,
                                bool includeInactive);
  /// False only without an instance.
  template <class T>
  static bool CollectComponents(const Handle<SceneObject>& instance, bool includeInactive) {
    CollectComponents(instance, &reflect::TypeOf<T>(), includeInactive);
    return static_cast<bool>(instance);
  }
  /// No components remove the key. False only without an instance or a key.
  static bool CollectComponents(const Handle<SceneObject>& instance, Components components, std::string_view key);

  /// What was recorded under the key, or null.
  const Components* GetNodeCompnents(std::string_view typeName) const;
  const Components* GetNodeCompnents(const reflect::TypeInfo* type) const;
  /// Fixes the sound emitters recorded under their class where they are now, as a loaded model or item needs: each
  /// becomes static and disabled, and takes its present position.
  void UpdateEmitterPositions();

  bool Started = false;
  Handle<StateAnimator> animator;
  /// None when the root's name has "_noanim" in it.
  Handle<ClipPlayer> animation;
  /// These two leave out the renderers that only cast shadows.
  std::vector<Handle<Renderer>> renderers;
  std::vector<Handle<SkinnedRenderer>> skinnedRenderers;
  std::vector<Handle<Collider>> colliders;
  /// Every transform, the root too.
  std::vector<Handle<Transform>> bones;
  std::vector<Handle<TrailRenderer>> trailRenderers;
  std::vector<Handle<ParticleEmitter>> particleSystems;
  std::vector<TerrainAttach> terrainAttachs;
  /// The last renderer whose name ends in "_head" or "_head_low".
  Handle<Renderer> ExpressionRenderer;
  Handle<LineRenderer> lineRenderer;
  /// The first skinned renderer that only casts shadows.
  Handle<SkinnedRenderer> casterRenderer;
  Handle<SwingBone> swingBone;
  std::vector<Handle<SwingBoneCollider>> swingBoneCollider;
  std::vector<Handle<SwingBone>> swingBones;
  /// Of the root object alone.
  std::vector<Handle<AttachedGfxBehavior>> attachedGfxControllers;
  /// The last renderer whose name ends in "_headgear" or "_headgear_low".
  Handle<Renderer> hairRender;
  std::vector<ComponentArray> componentArray;
  /// What the editor draws of the attach points.
  bool lookCubemask = false;
  bool lookCellPass = false;
  bool lookMask = false;
  Vec3 attachOffset;

 private:
  static constexpr Color cubeMaskColor{0, 0, 1, 0.5f};
  static constexpr Color cellPassColor{1, 0, 0, 0.5f};
  static constexpr Color maskColor{0, 0, 0, 0.5f};

  void OnCreate() override;
  void OnFirstFrame() override { Started = true; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDrawGizmos() override;

  void Gather(const SceneObject& instance);
  void GatherRenderers(const SceneObject& instance);
  /// Answers whether anything changed.
  bool Record(std::string_view key, Components components);
};

void DescribeNodeManifest(reflect::Registry& types);

}  // namespace quorvel
