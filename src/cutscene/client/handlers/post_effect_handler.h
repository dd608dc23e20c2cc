#pragma once

#include <map>
#include <string>

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/scene/post_effect.h"
#include "engine/base/ordered_map.h"

namespace quorvel {
class PostEffect;
class PostEffectQueue2;
}  // namespace quorvel

namespace quorvel::cinema {
class KeyFrameData;
class ParamData;
}  // namespace quorvel::cinema

namespace quorvel::cinema::handlers {

/// Plays a cutscene's screen effects through the main camera's post-effect chain. The keys at frame 0 of the listed
/// tracks show from the first frame; at play end the effects that it began are ended, and a bloom that the game had
/// on at play start is on again.
class CinemaPostEffectBehaviour final : public CinemaBehaviourHandler, public plugins::IClientPostEffectHandler {
 public:
  using Record = plugins::PostEffectData::PostEffect;

  CinemaPostEffectBehaviour(const Handle<plugins::PostEffectController>& controller,
                            const std::optional<std::vector<int>>& postEffectFirstIndexs);

  void Destroy() override;
  void OnCinemaPlay() override;
  void OnCinemaPlayEnd() override;

  void OnChangeEffect(int enableMask, int disableMask, Records effectParams) override;
  void OnUpdateEffectParams(int enableMask, int disableMask, Records effectParams) override;
  void Clear() override {}

  /// The game effect of an effect type, as its chain names it; empty for other values.
  static std::string_view _GetClientEffectMaterial(int bit);

  int NeedFirstApplyEffectMasks() const { return _needFirstApplyEffectMasks; }
  int NeedFirstEndEffectMasks() const { return _needFirstEndEffectMasks; }
  /// The first frame's values of an effect type, or none.
  Ref<Record> FirstApplyEffect(int effectType) const;
  const std::vector<Ref<quorvel::PostEffect>>& StartingEffects() const { return _startingEffectList; }

 private:
  bool _MakeCinemaPostEffectWithKeyFrane(const Ref<KeyFrameData>& key);
  bool _IsParamDataNeedEnableFirstEffect(int bit, const ParamData& param, Ref<Record>& effect);
  Ref<Record> _FindNeedFirstApplyEffect(int effectType);
  static bool _TryGetCinemaPostEffect(int bit, Ref<Record>& effect);
  void _CacheClientEffectParams(int bit);
  void _OnReset();
  /// Takes it off the list of those begun here and releases one reference.
  void EndOnce(const Ref<quorvel::PostEffect>& effect);
  Ref<quorvel::PostEffect> Begin(std::string_view name);
  Ref<quorvel::PostEffect> Active(int bit) const;

  Handle<plugins::PostEffectController> _controller;
  OrderedMap<std::string, Ref<Record>> _cachedEffectParams;
  Ref<PostEffectQueue2> _postEffectQueue;
  std::map<int, Ref<Record>> _firstApplyEffects;
  std::vector<Ref<quorvel::PostEffect>> _startingEffectList;
  int _needFirstApplyEffectMasks = 0;
  int _needFirstEndEffectMasks = 0;
};

}  // namespace quorvel::cinema::handlers
