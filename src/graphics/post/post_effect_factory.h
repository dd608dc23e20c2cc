#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

class PostEffect;

/// Makes effects by type name, and keeps ended ones by effect name so that beginning them again loads nothing.
class PostEffectFactory {
 public:
  using CreateFun = Callback<Ref<PostEffect>(const std::string& name)>;

  static const StringMap<CreateFun>& CreateFuns();
  /// Also lists `type` in `PostEffectTypeIndex`, once more for a name registered again.
  static void AddCreateFun(const std::string& type, CreateFun function);
  /// Every type name in the order it was registered.
  static const std::vector<std::string>& PostEffectTypeIndex();
  /// The cached effect of that name, whatever its type. An unknown type is the path of a `PostEffectAsset`.
  static Ref<PostEffect> Create(const std::string& name, const std::string& type);
  /// Outside play mode nothing is cached. False only for none.
  static bool Destory(const Ref<PostEffect>& effect, bool addToCache);
  static void ClearAll();
  /// The type names as of the first call, or of the last with `rebuild`.
  static const std::vector<std::string>& GetBuildInNames(bool rebuild);
};

}  // namespace quorvel
