#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class GFX;
class MaskEx;
class Renderer;
class UIRenderDepth;

/// Shows one pooled effect at its own place, typically in a window. It knows its effect only by the id that the
/// effect manager's hooks hand out.
class GFXLoader final : public Component {
 public:
  static inline bool GFXLOADER_ENABLE = true;
  /// Reports misuse as errors.
  static inline bool IS_ENGINE_EDITOR = false;
  /// Installed by the effect manager when it is first used; until then a loader shows nothing. The create hook
  /// answers the effect's id, 0 for none.
  static inline Callback<int32_t(std::string_view path, float disappearTime, GFXLoader& loader)> CreateGFXFunc;
  static inline Callback<void(int32_t id)> StopGfxFunc;
  static inline Callback<void(int32_t id)> DisapperGFXFunc;
  static inline Callback<void(int32_t id, bool isOnDestroy)> DestroyGFXFunc;
  /// Every awake loader hears of every effect of a loader; only the one showing it reacts.
  static Event<int32_t>& AfterGFXLoadedFunc();
  static Event<int32_t>& BeforeGFXRecycleFunc();

  void PlayGFX();
  /// A stopped or hidden effect keeps its id, so it can still be hidden or released.
  void StopGFX();
  void DisapperGFX();
  /// With `isOnDestroy`, the effect goes back to the pool only in the manager's next tick.
  void ReleaseGFX(bool isOnDestroy);
  /// Refused with `AutoShowWithEnable`.
  void SetPath(std::string_view pathIn);

  /// The listeners: the effect of that id has loaded, or is about to go back to the pool.
  void AfterGFXLoaded(int32_t instanceId);
  void BeforeGFXRecycle(int32_t instanceId);

  /// Shows the effect from the first frame after it is enabled, and hides it when disabled.
  void SetAutoShowWithEnable(bool autoShow) { _autoShowWithEnable = autoShow; }

  std::string path;
  /// The effect's id; 0 for none.
  int32_t InstanceID = 0;
  /// Seconds for which a stopped effect fades.
  float stopDelayTime = 0;
  Handle<MaskEx> Mask;
  bool isPlaying = false;
  /// An effect was made and not yet released.
  bool needRelease = false;

 private:
  friend void DescribeGFXLoader(reflect::Registry& types);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;

  /// A template setting.
  bool _autoShowWithEnable = false;
  bool nextTickNeedReleaseIsFalse = false;
  bool nextTickLoadGfx = false;
  Handle<UIRenderDepth> uiRenderDepth;
  std::vector<Handle<Renderer>> renderers;
};

void DescribeGFXLoader(reflect::Registry& types);

}  // namespace quorvel
