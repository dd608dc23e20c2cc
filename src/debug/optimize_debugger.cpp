/*
 * Switches costly parts of rendering off for comparison, by hand in a panel or in turn by a timed
 * test. A toggle goes through SetCondition to the static function in the table at the same index,
 * which changes engine settings, the main camera or a scene object, and the answer is kept as the
 * toggle's state. AutoTest calls the same functions directly, so _conditionActive doesn't follow
 * it. Typed render queues become sorted ranges, which IsQueueBlocked searches.
 */
#include "debug/optimize_debugger.h"

#include <algorithm>

#include "camera/camera_manager.h"
#include "debug/watchers.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/member.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/view.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "graphics/game_graphics.h"

namespace quorvel {
namespace {

// Answers a reference to the shared static handle, so a successful search serves later calls too,
// including the one that turns the deactivated camera back on.
Handle<SceneObject>& UiCamera() {
  Handle<SceneObject>& camera = OptimizeDebugger::s_objUiCamera;
  if (!camera) camera = SceneObject::Find("UICamera");
  return camera;
}

Handle<Camera> MainCamera() { return CameraManager::HasInstance() ? CameraManager::Instance().MainCamera() : nullptr; }

// A missing, read-only or non-bool member is passed over silently, so a switch the engine doesn't
// have is no error.
void SetBool(const reflect::Member* member, const reflect::View& self, bool value) {
  if (member && member->IsWritable() && member->type == &reflect::TypeOf<bool>()) member->Set(self, value);
}

}  // namespace

// Panel captions by condition index: stop animation, replace the shader, stop UI, stop particles,
// stop translucent objects. The order must match s_conditionFunc and ConditionType, because
// nothing but the index ties them together.
const std::array<std::string, 5> OptimizeDebugger::s_conditionDesc = {"停止动画", "替换Diffuse Shader", "停止UI绘制",
                                                                      "停止粒子绘制", "停止半透明物体绘制"};
const std::array<OptimizeDebugger::ConditionFunc, 5> OptimizeDebugger::s_conditionFunc = {
    &_StopAnimation, &_SetShaderDiffuse, &_StopUI, &_StopParticle, &_StopTranslucence};

void OptimizeDebugger::SetEngineSwitch(std::string_view name, bool value, bool onCamera) {
  if (const reflect::TypeInfo* quality = reflect::Types().Find("QualitySettings")) {
    // The quality settings are reached without an instance, hence the empty view and the demand
    // for a static member.
    const reflect::Member* member = quality->Find(name);
    if (member && member->isStatic) SetBool(member, {}, value);
  }
  if (!onCamera) return;
  if (const Handle<Camera> camera = MainCamera()) {
    const reflect::View self = reflect::ViewOf(*camera);
    SetBool(reflect::ClassOf(*camera).Find(name), self, value);
  }
}

bool OptimizeDebugger::_StopAnimation(bool active) {
  SetEngineSwitch("enableSkipAnimationFrame", active, false);
  return active;
}

bool OptimizeDebugger::_SetShaderDiffuse(bool active) {
  if (const Handle<Camera> camera = MainCamera())
    camera->SetReplacementShader(active ? Shader::Find(kDiffuseShader) : nullptr);
  // The camera's follow node is deactivated along with the shader change and comes back when the
  // condition ends.
  if (GameGraphics::HasInstance()) {
    if (const Handle<Transform> follow = GameGraphics::Instance().CamFollowNode()) {
      follow->GetSceneObject()->SetActive(!active);
    }
  }
  // This condition writes the same two particle settings as _StopParticle, so when both are used
  // the later call decides.
  _StopParticle(active);
  return active;
}

bool OptimizeDebugger::_StopUI(bool active) {
  const Handle<SceneObject>& camera = UiCamera();
  // Answering false leaves the toggle off when there is no UI camera to stop.
  if (!camera) return false;
  camera->SetActive(!active);
  return active;
}

bool OptimizeDebugger::_StopParticle(bool active) {
  SetEngineSwitch("disableParticleSystemRender", active, false);
  SetEngineSwitch("disableParticleSystemUpdate", active, false);
  return active;
}

bool OptimizeDebugger::_StopTranslucence(bool active) {
  SetEngineSwitch("skipTransparentRender", active, true);
  return active;
}

void OptimizeDebugger::OptimizeDebug(int show) {
  const Handle<SceneObject> main = SceneObject::Find("Main");
  if (!main) return;
  // The component is added even when the call is to hide it. Any number but 1 disables it.
  main->GetOrAddComponent<OptimizeDebugger>()->SetEnabled(show == 1);
}

void OptimizeDebugger::_CleanBlockedRenderQueue() {
  _setBlockedRenderQueue.clear();
  _szBlockedRenderQueueDesc.clear();
}

void OptimizeDebugger::_BlockRenderQueues() {
  // Blank text leaves the previous list in force, while text without one valid piece empties it.
  if (text::IsBlank(_szBlockedRenderQueue)) return;
  _CleanBlockedRenderQueue();
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (const std::string& raw : text::Split(_szBlockedRenderQueue, ',')) {
    const std::string_view part = text::Trim(raw);
    // A whole number is tried before the split at '-', so that a leading minus sign isn't taken
    // for a range.
    if (const auto single = text::TryParse<int>(part)) {
      ranges.emplace_back(*single, *single);
      continue;
    }
    const std::vector<std::string> ends = text::Split(part, '-');
    if (ends.size() != 2) continue;
    const auto a = text::TryParse<int>(text::Trim(ends[0])), b = text::TryParse<int>(text::Trim(ends[1]));
    // Reversed ranges such as "9-3" are dropped. The ends are widened to 64 bits so that adding 1
    // below can't overflow at the largest int.
    if (a && b && *a <= *b) ranges.emplace_back(*a, *b);
  }
  std::sort(ranges.begin(), ranges.end());
  for (const auto& range : ranges) {
    // Sorting lets each range be compared with the last one kept. Touching ranges merge as well:
    // "7,1-3,4" sorts to 1-3, 4, 7; 4 is at most 3 + 1, so the first becomes 1-4, while 7 stays
    // separate.
    if (!_setBlockedRenderQueue.empty() && range.first <= _setBlockedRenderQueue.back().second + 1) {
      _setBlockedRenderQueue.back().second = std::max(_setBlockedRenderQueue.back().second, range.second);
    } else {
      _setBlockedRenderQueue.push_back(range);
    }
  }
  std::vector<std::string> runs;
  // The pairs are copies, so clipping at zero alters the description and not the stored ranges:
  // "-1,0" is stored as -1 to 0 and shown as "0".
  for (auto [a, b] : _setBlockedRenderQueue) {
    if (b < 0) continue;
    a = std::max<int64_t>(a, 0);
    runs.push_back(a == b ? std::to_string(a) : fmt::format("{}-{}", a, b));
  }
  _szBlockedRenderQueueDesc = "blocked queues: \n" + text::Join(runs, ",");
}

bool OptimizeDebugger::IsQueueBlocked(int64_t queue) const {
  return std::any_of(_setBlockedRenderQueue.begin(), _setBlockedRenderQueue.end(),
                     [&](const auto& range) { return range.first <= queue && queue <= range.second; });
}

std::string OptimizeDebugger::_FpsInfo() const {
  std::string info;
  for (size_t i = 0; i < s_conditionDesc.size(); ++i) {
    if (_conditionActive[i]) info += s_conditionDesc[i] + "\n";
  }
  return info + fmt::format("fps:{}", text::ToString(FPSWatcher::Instance().FPS()));
}

bool OptimizeDebugger::IsRaycastLocationValid(Vec2, const Handle<Camera>&) const { return false; }

// A second call drops a test in progress with its samples and starts from the warm-up again.
void OptimizeDebugger::_AutoTest() { _autoTest = std::make_unique<AutoTest>(); }

void OptimizeDebugger::SetCondition(int index, bool active) {
  if (index < 0 || index >= static_cast<int>(s_conditionFunc.size())) return;
  // Keeps what the function reports and not what was asked, since a condition may fail to take
  // effect.
  _conditionActive[index] = s_conditionFunc[index](active);
}

void OptimizeDebugger::OnGui() {
  // The larger ratio wins: a 1400 by 1100 screen gives 2 for both, so the panel is drawn at double
  // size. The division at the end restores the scale for whatever is drawn next.
  const float m = std::max(Screen::Size().x / 700.0f, Screen::Size().y / 550.0f);
  Gui::SetScale(Gui::Scale() * m);
  Gui::Group(Rect{200, 0, 800, 600}, [&] {
    if (Gui::Button("关闭", GuiPlace::Sized(100))) SetEnabled(false);
    Gui::TextField(_szBlockedRenderQueue, GuiPlace::Sized(400));
    if (Gui::Button("屏蔽队列", GuiPlace::Sized(100))) _BlockRenderQueues();
    if (Gui::Button("清空队列", GuiPlace::Sized(100))) _CleanBlockedRenderQueue();
    Gui::Label(_szBlockedRenderQueueDesc);
    for (size_t i = 0; i < s_conditionDesc.size(); ++i) {
      // A copy is toggled, so _conditionActive changes through SetCondition alone.
      bool wanted = _conditionActive[i];
      if (Gui::Toggle(s_conditionDesc[i], wanted)) SetCondition(static_cast<int>(i), wanted);
    }
    Gui::Label(_FpsInfo());
  });
  Gui::SetScale(Gui::Scale() / m);
}

bool OptimizeDebugger::AutoTest::Update(float elapsed) {
  // The warm-up samples are the baseline that Result compares the conditions with.
  if (start > 0) {
    start -= elapsed;
    _normalFps.push_back(FPSWatcher::Instance().FPS());
    return false;
  }
  if (_currCondition > 4) return true;
  // Sampling comes before the switch, so a frame rate is credited to the condition that was active
  // up to this call.
  if (_currCondition >= 0) _conditionFps[_currCondition].push_back(FPSWatcher::Instance().FPS());
  _currConditionTime -= elapsed;
  if (_currConditionTime > 0) return false;
  ++_currCondition;
  _currConditionTime = 2;
  // Calling all five turns the previous condition off as the next goes on. When the index reaches
  // 5 they are all called with false, which ends the last condition, and the following call
  // reports the end.
  for (int i = 0; i < 5; ++i) s_conditionFunc[i](i == _currCondition);
  return false;
}

// Averages the frame times and not the rates: 50 and 100 give (0.02 + 0.01) / 2 = 0.015 s.
float OptimizeDebugger::AutoTest::averageTime(const std::vector<float>& fps) {
  if (fps.empty()) return 0;
  float sum = 0;
  for (const float f : fps) sum += 1.0f / f;
  return sum / static_cast<float>(fps.size());
}

std::string OptimizeDebugger::AutoTest::Result() const {
  const float n = averageTime(_normalFps);
  std::string result = fmt::format("2s 平均fps:{}\n", text::ToString(n));
  for (size_t i = 0; i < _conditionFps.size(); ++i) {
    // A positive figure is time saved per frame: 0.020 s normally and 0.015 s under the condition
    // give 0.005. A condition without samples counts as 0 s, so read this after Update has
    // answered true.
    result += fmt::format("平均条件节省时间:{},条件:{}\n", text::ToString(n - averageTime(_conditionFps[i])),
                          s_conditionDesc[i]);
  }
  return result;
}

void DescribeOptimizeDebugger(reflect::Registry& types) {
  using C = OptimizeDebugger::ConditionType;
  types.Enum<C::DisableAnimaiton, C::ShaderDiffuse, C::DisableUI, C::DisableParticle, C::DisableTranslucence, C::Count>(
      "Framework.OptimizeDebugger.ConditionType");
  using T = OptimizeDebugger;
  // Lookups by name depend on these strings, which don't follow a renamed C++ member.
  types.Class<T, Component>("Framework.OptimizeDebugger")
      .StaticMethod("_StopAnimation", &T::_StopAnimation)
      .StaticMethod("_SetShaderDiffuse", &T::_SetShaderDiffuse)
      .StaticMethod("_StopUI", &T::_StopUI)
      .StaticMethod("_StopParticle", &T::_StopParticle)
      .StaticMethod("_StopTranslucence", &T::_StopTranslucence)
      .Method("_BlockRenderQueues", &T::_BlockRenderQueues)
      .Method("_CleanBlockedRenderQueue", &T::_CleanBlockedRenderQueue)
      .Method("_FpsInfo", &T::_FpsInfo)
      .Method("_AutoTest", &T::_AutoTest)
      .Method("SetCondition", &T::SetCondition)
      .Field("_szBlockedRenderQueue", &T::_szBlockedRenderQueue, reflect::kHidden)
      .Field("_szBlockedRenderQueueDesc", &T::_szBlockedRenderQueueDesc, reflect::kHidden);
}

}  // namespace quorvel
