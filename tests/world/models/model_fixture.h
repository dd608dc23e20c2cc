#pragma once

#include <string>
#include <vector>

#include "engine/render/assets/material.h"
#include "engine/render/scene/skinned_renderer.h"
#include "support/near.h"
#include "support/resources/resource_test.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model.h"
#include "world/models/model_manager.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::test {

/// A rigged model with a skinned body, hair and a clip player.
inline const std::string kHero = "prefab/role/hero.prefab";
/// One mesh renderer, which can be batched.
inline const std::string kHouse = "prefab/house.prefab";
/// Skins on one material; the last has no mesh.
inline const std::string kCoat = "skins/coat.prefab", kBoots = "skins/boots.prefab", kRags = "skins/rags.prefab";
inline const std::string kFace = "skins/face.prefab";
/// A skin whose root follows the wearer's spine, one unit in front of it.
inline const std::string kHalo = "skins/halo.prefab";

/// Those templates, the layers "a.mat" to "e.mat", the textures "calm.png" and "angry.png" and the hero's clip "wave".
class ModelFixture : public ResourceTest {
 public:
  ModelFixture();
  ~ModelFixture() override;

  /// Frames in which the models are ticked as the world ticks them.
  void Run(int frames = 1);
  [[nodiscard]] bool RunUntil(const std::function<bool()>& done);
  /// Long enough for every load that is under way, and for those that it starts.
  void Settle() { Run(12); }
  Ref<Model> Loaded(std::string_view path);

  static Handle<Renderer> FirstRenderer(const ResBehavior& loaded) { return loaded.Manifest->renderers.at(0); }
  /// The "_Mark" of each of its materials: 0 for an original, 1 to 5 for the layers.
  static std::vector<int> Marks(const ResBehavior& loaded);

 private:
  void AddPrepared(const std::string& path, const Handle<SceneObject>& root);
};

}  // namespace quorvel::test
