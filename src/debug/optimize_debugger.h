#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/graphics/graphic.h"

namespace quorvel {

/// A panel of five switches, each of which turns off one costly part of rendering: animation updates, the scene's
/// shading, the UI camera, particles and translucent objects. It also keeps a typed list of render queues. While it is
/// enabled, UI hit tests pass through its object.
class OptimizeDebugger : public Component, public HitFilter {
 public:
  enum class ConditionType { DisableAnimaiton, ShaderDiffuse, DisableUI, DisableParticle, DisableTranslucence, Count };
  using ConditionFunc = bool (*)(bool active);

  /// Runs every condition alone for 2 s after a warm-up of 2 s, and compares the frame rates.
  class AutoTest {
   public:
    /// True when finished.
    bool Update(float elapsed);
    std::string Result() const;
    /// The mean frame time of a list of frame rates; 0 for none.
    static float averageTime(const std::vector<float>& fps);

    float start = 2;
    std::vector<float> _normalFps;
    std::array<std::vector<float>, 5> _conditionFps;
    int _currCondition = -1;
    float _currConditionTime = 0;
  };

  static const std::array<std::string, 5> s_conditionDesc;
  static const std::array<ConditionFunc, 5> s_conditionFunc;
  /// The object "UICamera", looked up again while none is held.
  static inline Handle<SceneObject> s_objUiCamera;
  /// The plain diffuse shader that the shading switch puts on the main camera.
  static constexpr std::string_view kDiffuseShader = "Quorvel/Lit";

  static bool _StopAnimation(bool active);
  static bool _SetShaderDiffuse(bool active);
  static bool _StopUI(bool active);
  static bool _StopParticle(bool active);
  static bool _StopTranslucence(bool active);
  /// Sets a boolean switch of the engine's quality settings and of the main camera, where they have one by that name.
  static void SetEngineSwitch(std::string_view name, bool value, bool onCamera);

  /// Shows or hides the panel on the object "Main", adding it when missing.
  static void OptimizeDebug(int show);

  void _BlockRenderQueues();
  void _CleanBlockedRenderQueue();
  std::string _FpsInfo() const;
  bool IsRaycastLocationValid(Vec2 screenPoint, const Handle<Camera>& camera) const;
  bool AcceptsHit(Vec2 screenPoint, const Handle<Camera>& camera) override {
    return IsRaycastLocationValid(screenPoint, camera);
  }
  void _AutoTest();
  /// Switches one condition as its toggle does.
  void SetCondition(int index, bool active);
  /// Whether a render queue is in the typed list.
  bool IsQueueBlocked(int64_t queue) const;

  std::string _szBlockedRenderQueue;
  std::string _szBlockedRenderQueueDesc;
  std::array<bool, 5> _conditionActive{};
  /// The typed queues as ascending, separate inclusive ranges, so that a wide range costs nothing.
  std::vector<std::pair<int64_t, int64_t>> _setBlockedRenderQueue;
  std::unique_ptr<AutoTest> _autoTest;

 private:
  void OnGui() override;
};

void DescribeOptimizeDebugger(reflect::Registry& types);

}  // namespace quorvel
