/*
 * Measures a frame with a canvas of widgets, first when nothing changes and then when every label
 * moves. Each measurement builds a canvas of its own and destroys it before returning, so that it
 * does not weigh on the next.
 */
#include "engine/scene/engine.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/widget_system.h"
#include "support/figures.h"

namespace quorvel {
namespace {

using namespace widgets;

constexpr int kWidgets = 500;

// Twenty to a row, by integer division: index 45 is column 5 of row 2, at (320, 56).
Slot CellOf(int index) { return {"Cell", Vec2(index % 20, index / 20) * Vec2(64, 28), {60, 24}, Vec2(0)}; }

void MeasureIdleCanvas() {
  const Handle<Canvas> canvas = AddCanvas(*SceneObject::Create());
  for (int i = 0; i < kWidgets; i += 5) {
    AddPanel(*canvas, CellOf(i));
    AddLabel(*canvas, CellOf(i + 1), fmt::format("等级 {}", i));
    AddButton(*canvas, CellOf(i + 2), "Go");
    AddToggle(*canvas, CellOf(i + 3), "On");
    AddSlider(*canvas, CellOf(i + 4));
  }
  // The first frame builds the new widgets, which must not count as idle work.
  Engine::RunFrame();
  const WidgetTotals before = WidgetSystem::Totals();
  Engine::RunFrame();
  const WidgetTotals after = WidgetSystem::Totals();
  bench::Figure("canvas_idle_rebuilds", static_cast<double>(after.meshesRebuilt - before.meshesRebuilt +
                                                            after.canvasesRebatched - before.canvasesRebatched));
  bench::Figure("canvas_idle_frame_ms", bench::BestSeconds(&Engine::RunFrame, 30) * 1000);
  DestroyNow(canvas->GetSceneObject());
}

double MovingLabelsSeconds(int count) {
  const Handle<Canvas> canvas = AddCanvas(*SceneObject::Create());
  std::vector<Handle<RectTransform>> labels;
  for (int i = 0; i < count; ++i) labels.push_back(AddLabel(*canvas, CellOf(i), "旅人 Lv.42")->GetRectTransform());
  const auto frame = [&] {
    // The position differs in every frame, so no timed run is an idle one.
    for (const Handle<RectTransform>& label : labels) label->SetAnchoredPosition(label->AnchoredPosition() + 1.0f);
    Engine::RunFrame();
  };
  const double seconds = bench::BestSeconds(frame, 30);
  DestroyNow(canvas->GetSceneObject());
  return seconds;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  MeasureIdleCanvas();
  // Should 500 labels take 2 ms and 2000 take 10 ms, the growth below is 10 / (2 * 4) = 1.25.
  const double moving = MovingLabelsSeconds(kWidgets);
  bench::Figure("canvas_moving_labels_ms", moving * 1000);
  // 1 is linear.
  bench::Figure("canvas_moving_labels_growth", MovingLabelsSeconds(kWidgets * 4) / (moving * 4));
}
