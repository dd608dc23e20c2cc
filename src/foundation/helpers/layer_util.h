#pragma once

#include <string_view>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class SceneObject;

/// The game's scene layers, and the masks made of them.
class LayerUtil {
 public:
  static constexpr int LAYER_DEFAULT = 0;
  static constexpr int LAYER_UI = 5;
  static constexpr int LAYER_SLOPE = 8;
  static constexpr int LAYER_SCENE = 9;
  static constexpr int LAYER_ENTITY = 10;
  static constexpr int LAYER_ENTITY_COLLIDER = LAYER_ENTITY;
  static constexpr int LAYER_GFX = 11;
  static constexpr int LAYER_GFX_LARGE = 12;
  static constexpr int LAYER_DISTORTION = 14;
  static constexpr int LAYER_SOUND = 15;
  static constexpr int LAYER_TRIGGER = 16;
  static constexpr int LAYER_ANIM01 = 29;
  static constexpr int LAYER_ANIM02 = 30;
  static constexpr int LAYER_ANIM03 = 31;
  static constexpr int LAYER_COUNT = 32;
  /// The tag of the colliders that the camera cannot see through.
  static constexpr std::string_view TAG_BLOCK_CAMERA = "BlockCamera";

  static constexpr int CameraMask() {
    return 1 << LAYER_DEFAULT | 1 << LAYER_SCENE | 1 << LAYER_ENTITY | 1 << LAYER_GFX | 1 << LAYER_GFX_LARGE |
           1 << LAYER_ANIM03;
  }
  static constexpr int LightMask() { return CameraMask(); }
  static constexpr int PointLightMask() { return CameraMask(); }

  /// 0 for none.
  static int GetLayer(const Handle<SceneObject>& obj);
  /// All of these ignore none and a negative layer. The first two also set everything below the object.
  static void SetLayer(const Handle<SceneObject>& obj, int layer) { SetLayerReal(obj, layer, true, false); }
  static void SetLayerAll(const Handle<SceneObject>& obj, int layer) { SetLayer(obj, layer); }
  static void SetLayerSelf(const Handle<SceneObject>& obj, int layer) { SetLayerReal(obj, layer, false, false); }
  /// With `onlyDefault` it goes no deeper than an object that it moves from another layer than the default one.
  static void SetLayerReal(const Handle<SceneObject>& obj, int layer, bool applyChild, bool onlyDefault);
};

}  // namespace quorvel
