#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "world/materials/material_types.h"

namespace quorvel {

/// A material layer that was asked for, kept so that it can be asked for again after a load.
struct MaterialLayerRequest : Object {
  MaterialLayerRequest(std::string_view templateName, float lifeTime, EMaterialType kind)
      : name(templateName), time(lifeTime), matType(kind) {}

  std::string name;
  /// Seconds left; a negative time never ends.
  float time;
  EMaterialType matType;
};

/// Takes `deltaTime` off the timed requests and removes those that run out. Answers whether any did.
bool CountDown(std::vector<Ref<MaterialLayerRequest>>& requests, float deltaTime);

/// The values, keywords and render queues that were asked of a model or a skin, each kind in the order first asked.
class PreparedMaterialProps {
 public:
  using Values = StringMap<MaterialValue>;
  /// The kinds of value in the order in which they are replayed; it decides when one name has values of two kinds.
  using Order = std::array<Values PreparedMaterialProps::*, std::variant_size_v<MaterialValue>>;
  static const Order kModelOrder;
  static const Order kSkinOrder;

  void SetMaterialProperty(std::string_view key, const MaterialValue& value);
  void EnableKeyword(std::string_view key) { _preparedMaterialsPropEnable.Set(key, true); }
  void DisableKeyword(std::string_view key) { _preparedMaterialsPropEnable.Set(key, false); }
  void SetMaterialRenderQueue(int index, int renderQueue) { _prepareMaterialRendererQueue.Set(index, renderQueue); }
  /// A copy without the textures that are missing.
  PreparedMaterialProps CopyOfPresent() const;

  /// Makes every request again on `target`; `more` are the further arguments of its operations.
  template <class Target, class... More>
  void Replay(const Order& order, Target& target, More... more) const {
    for (const auto kind : order) {
      for (const auto& [key, value] : this->*kind) target.SetMaterialProperty(key, value, more...);
    }
    for (const auto& [key, enabled] : _preparedMaterialsPropEnable) {
      enabled ? target.EnableKeyword(key, more...) : target.DisableKeyword(key, more...);
    }
    for (const auto& [index, queue] : _prepareMaterialRendererQueue) {
      target.SetMaterialRenderQueue(index, queue, more...);
    }
  }

 private:
  Values _preparedMaterialsPropInt;
  Values _preparedMaterialsPropColor;
  Values _preparedMaterialsPropFloat;
  Values _preparedMaterialsPropTex;
  Values _preparedMaterialsPropVec4;
  Values _preparedMaterialsPropMatrix4;
  StringMap<bool> _preparedMaterialsPropEnable;
  OrderedMap<int, int> _prepareMaterialRendererQueue;
};

/// By material index and property name, the type given to `CopyMaterialProperty`.
using PreparedMaterialCopies = OrderedMap<int, StringMap<int>>;

}  // namespace quorvel
