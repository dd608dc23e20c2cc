#pragma once

#include "actions/attacks/att_line_caster.h"
#include "actions/attacks/att_sub_caster.h"
#include "core/singleton.h"

namespace quorvel {

/// Owns every flying attack and line, and disposes each in the tick in which it disappears.
class ATTCasterManager final : public Singleton<ATTCasterManager> {
 public:
  Ref<ATTSubCaster> CreateSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster,
                                    const Ref<Node>& attReceiver, bool otherAttReceiver) {
    return Keep(MakeRef<ATTSubCaster>(std::move(keyFrame), attCaster, attReceiver, otherAttReceiver));
  }
  Ref<ATTLineCaster> CreateLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster,
                                      const Ref<Node>& attReceiver) {
    return Keep(MakeRef<ATTLineCaster>(std::move(keyFrame), attCaster, attReceiver));
  }

  /// A caster that a hit callback makes is ticked in the same walk.
  void Tick(float deltaTime) {
    for (size_t i = 0; i < _casters.size(); ++i) {
      const Ref<ATTCaster> caster = _casters[i];
      Guarded([&] { caster->Tick(deltaTime); });
      if (caster->IsDisapper()) caster->Dispose();
    }
    std::erase_if(_casters, [](const Ref<ATTCaster>& caster) { return !caster->IsNotDisposed(); });
  }
  void DestroyAllCaster() {
    for (const Ref<ATTCaster>& caster : std::exchange(_casters, {})) caster->Dispose();
  }
  int Count() const { return static_cast<int>(_casters.size()); }

 private:
  template <class Caster>
  Ref<Caster> Keep(Ref<Caster> caster) {
    _casters.push_back(caster);
    return caster;
  }

  std::vector<Ref<ATTCaster>> _casters;
};

}  // namespace quorvel
