#include "debug/watchers.h"

#include <fstream>

#include "camera/input/sign_gesture.h"
#include "core/scripting/script_manager.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/text/label.h"
#include "foundation/instance_creator.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

/// A hidden overlay canvas with one text at the top left, `x` from the screen's right edge.
Handle<Label> MakeOverlay(std::string_view canvasName, std::string_view textName, float fromRight, float y,
                          Handle<SceneObject>& root) {
  root = InstanceCreator::New(canvasName, InstanceCreator::kNoCatalogue);
  const Handle<Canvas> canvas = widgets::AddCanvas(*root);
  widgets::Slot slot{textName, {Screen::Size().x - fromRight, y}, {300, 100}, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1)};
  const Handle<Label> label = widgets::AddLabel(*canvas, slot, "");
  root->SetActive(false);
  return label;
}

double ScriptHeapBytes() {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  return lua ? static_cast<double>(lua->MemoryBytes()) : 0;
}

}  // namespace

HeapFigures HeapFigures::Now() {
  const MemoryStatistics memory = Device::Memory();
  return {static_cast<double>(memory.allocated), static_cast<double>(memory.reserved),
          static_cast<double>(memory.UnusedReserved())};
}

void ClientSignGestureManager::Add(int hitCount, int turnAngle, Callback<void(bool)> callbackFunc) {
  SignGestureManager::Instance().Add(hitCount, turnAngle, [callbackFunc](bool clockwise) {
    if (callbackFunc) callbackFunc(clockwise);
  });
}

void ClientSignGestureManager::Clear() { SignGestureManager::Instance().Clear(); }

FPSWatcher::FPSWatcher() {
  fpsText = MakeOverlay("FPSCanvas", "FPSText", 200, -12, root);
  ClientSignGestureManager::Instance().Add(4, 90, {this, &FPSWatcher::OnGesture});
}

void FPSWatcher::OnGesture(bool clockwise) {
  if (clockwise && root) root->SetActive(!root->ActiveSelf());
}

bool FPSWatcher::IsShown() const { return root && root->ActiveInHierarchy(); }

void FPSWatcher::Update() {
  if (!_enable || Time::Frame() % 100 != 0) return;
  const float now = Time::RealTime();
  fps = 100.0f / (now - lastTime);
  lastTime = now;
  memory = static_cast<float>(ScriptHeapBytes());
  if (!IsShown() || !fpsText) return;
  const HeapFigures heap = HeapFigures::Now();
  const double heapSize = ScriptHeapBytes();
  std::string sb = "FPS : " + text::ToString(fps, "N0") + "\n";
  sb += "Lua used\t: " + text::ToString(memory / mb, "F6") + "\n";
  sb += "Lua heap\t: " + text::ToString(heapSize / mb, "F6") + "\n";
  sb += "alloc\t\t\t\t: " + text::ToString(heap.allocated / mb, "F6") + "\n";
  sb += "reserved\t\t: " + text::ToString(heap.reserved / mb, "F6") + "\n";
  sb += "unused re\t: " + text::ToString(heap.unusedReserved / mb, "F6") + "\n";
  fpsText->SetText(sb);
}

DebugWatcher::DebugWatcher() {
  debugText = MakeOverlay("DebugCanvas", "DebugText", 500, -90, root);
  debugLogPath = _ownLogPath = fmt::format("{0}/../{1}", PathTools::RootResPath(), "debug_log.txt");
}

void DebugWatcher::DebugBegin() {
  if (root && !root->ActiveInHierarchy()) root->SetActive(true);
  SetDebugText(defaultText, false);
}

void DebugWatcher::SetDebugText(const std::string& text, bool save) {
  if (debugText) debugText->SetText(text);
  if (save) SaveDebugLog(text);
}

void DebugWatcher::SaveDebugLog(const std::string& text) {
  const std::optional<std::string> owned =
      debugLogPath == _ownLogPath ? debugLogPath : Folders::OwnedPath(debugLogPath, PathUse::Write);
  if (!owned) throw Failure(fmt::format("cannot open {}", debugLogPath));
  std::ofstream file(*owned, std::ios::binary | std::ios::app);
  if (!file) throw Failure(fmt::format("cannot open {}", debugLogPath));
  file << text::ToString(Time::RealTime()) << ':' << text << "\r\n";
}

void DebugWatcher::DebugEnd() {
  if (root && root->ActiveInHierarchy()) root->SetActive(false);
}

void DescribeWatchers(reflect::Registry& types) {
  using G = ClientSignGestureManager;
  types.Class<G>("Framework.ClientSignGestureManager")
      .StaticProperty("Instance", [] { return &G::Instance(); })
      .Method("Add", &G::Add)
      .Method("Clear", &G::Clear);
  using F = FPSWatcher;
  // Described for scripts as well: the sample's debug leg reads the overlay's figures.
  types.Class<F>("Framework.FPSWatcher")
      .StaticProperty("Instance", [] { return &F::Instance(); })
      .Property("Enable", &F::Enable, &F::SetEnable)
      .Property("FPS", &F::FPS)
      .Property("Memory", &F::Memory)
      .Method("Update", &F::Update);
  using D = DebugWatcher;
  types.Class<D>("Framework.DebugWatcher")
      .StaticProperty("Instance", [] { return &D::Instance(); })
      .Method("DebugBegin", &D::DebugBegin)
      .Method("SetDebugText", &D::SetDebugText, {true})
      .Method("SaveDebugLog", &D::SaveDebugLog)
      .Method("DebugEnd", &D::DebugEnd)
      .Field("defaultText", &D::defaultText)
      .Field("debugLogPath", &D::debugLogPath);
}

}  // namespace quorvel
