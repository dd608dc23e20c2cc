/*
 * Reads and sets the layer of scene objects, and describes these calls, the layer numbers and the
 * masks to the reflection registry. The setters all end in SetLayerReal, which changes the object
 * itself before it descends through the transform's children.
 */
#include "foundation/helpers/layer_util.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/register.h"

namespace quorvel {

int LayerUtil::GetLayer(const Handle<SceneObject>& obj) { return obj ? obj->Layer() : LAYER_DEFAULT; }

void LayerUtil::SetLayerReal(const Handle<SceneObject>& obj, int layer, bool applyChild, bool onlyDefault) {
  if (!obj || layer < 0) return;
  // Read before the change, because the test below needs the layer the object came from.
  const int oldLayer = obj->Layer();
  obj->SetLayer(layer);
  // With `onlyDefault` and layer 10, an object on 0 or 10 passes the change on to its children;
  // one on 8 moves to 10 but its children stay.
  if (!applyChild || (onlyDefault && oldLayer != layer && oldLayer != LAYER_DEFAULT)) return;
  for (const Transform* child : obj->GetTransform()->Children()) {
    SetLayerReal(child->GetSceneObject(), layer, applyChild, onlyDefault);
  }
}

void DescribeLayerUtil(reflect::Registry& types) {
  // The masks are registered as values computed here, not as calls. A constant added to the class
  // needs its own line here to be described.
  types.Class<LayerUtil>("Framework.LayerUtil")
      .Constant("LAYER_DEFAULT", LayerUtil::LAYER_DEFAULT)
      .Constant("LAYER_UI", LayerUtil::LAYER_UI)
      .Constant("LAYER_SLOPE", LayerUtil::LAYER_SLOPE)
      .Constant("LAYER_SCENE", LayerUtil::LAYER_SCENE)
      .Constant("LAYER_ENTITY", LayerUtil::LAYER_ENTITY)
      .Constant("LAYER_ENTITY_COLLIDER", LayerUtil::LAYER_ENTITY_COLLIDER)
      .Constant("LAYER_GFX", LayerUtil::LAYER_GFX)
      .Constant("LAYER_GFX_LARGE", LayerUtil::LAYER_GFX_LARGE)
      .Constant("LAYER_DISTORTION", LayerUtil::LAYER_DISTORTION)
      .Constant("LAYER_SOUND", LayerUtil::LAYER_SOUND)
      .Constant("LAYER_TRIGGER", LayerUtil::LAYER_TRIGGER)
      .Constant("LAYER_ANIM01", LayerUtil::LAYER_ANIM01)
      .Constant("LAYER_ANIM02", LayerUtil::LAYER_ANIM02)
      .Constant("LAYER_ANIM03", LayerUtil::LAYER_ANIM03)
      .Constant("LAYER_COUNT", LayerUtil::LAYER_COUNT)
      .Constant("TAG_BLOCK_CAMERA", LayerUtil::TAG_BLOCK_CAMERA)
      .Constant("CameraMask", LayerUtil::CameraMask())
      .Constant("LightMask", LayerUtil::LightMask())
      .Constant("PointLightMask", LayerUtil::PointLightMask())
      .StaticMethod("GetLayer", &LayerUtil::GetLayer)
      .StaticMethod("SetLayer", &LayerUtil::SetLayer)
      .StaticMethod("SetLayerAll", &LayerUtil::SetLayerAll)
      .StaticMethod("SetLayerSelf", &LayerUtil::SetLayerSelf)
      .StaticMethod("SetLayerReal", &LayerUtil::SetLayerReal);
}

}  // namespace quorvel
