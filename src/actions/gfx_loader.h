#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class GFX;
class MaskEx;

/// Shows one pooled effect at its own place, typically in a window.
class GFXLoader final : public Component {
 public:
  static inline bool GFXLOADER_ENABLE = true;
  /// Reports misuse as errors.
  static inline bool IS_ENGINE_EDITOR = false;

  void PlayGFX();
  void StopGFX();
  void DisapperGFX();
  /// With `isOnDestroy`, the effect goes back to the pool only in the manager's next tick.
  void ReleaseGFX(bool isOnDestroy);
  /// Refused with `AutoShowWithEnable`.
  void SetPath(std::string_view pathIn);
  /// That of its effect's node; 0 for none.
  int32_t InstanceID() const;

  /// What its effect tells it.
  void AfterGFXLoaded();
  void BeforeGFXRecycle();

  std::string path;
  /// Shows the effect from the first frame after it is enabled.
  bool AutoShowWithEnable = false;
  /// Seconds for which a stopped effect fades.
  float stopDelayTime = 0;
  Handle<MaskEx> Mask;

 private:
  void OnEnable() override { _nextTickLoadGfx = AutoShowWithEnable; }
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;

  Weak<GFX> _gfx;
  bool _isPlaying = false;
  bool _nextTickLoadGfx = false;
};

void DescribeGFXLoader(reflect::Registry& types);

}  // namespace quorvel
