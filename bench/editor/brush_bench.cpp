// Whether a brush stroke costs the same on a large stage as on a small one: a smoothing stroke of 30 updates, with
// the editor host recording it for undo, on islands of 512 and 2048 cells a side.
#include "app/register.h"
#include "editor/brushes/height_brush.h"
#include "editor/editor_host.h"
#include "editor/register.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "stage/scene_data.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kSmall = 512, kLarge = 2048;
constexpr int kUpdates = 30;
constexpr int kBrushSize = 16;

/// The best time of one stroke across the island's middle.
double StrokeSeconds(int cells) {
  const auto data = MakeRef<SceneData>(MakeRef<AssetDataBase>(sample::BuildIsland(cells, cells)));
  data->InitDetached();
  const Handle<StageEditor> editor = SceneObject::Create("Editor")->AddComponent<StageEditor>();
  editor->SetSceneData(data);
  const std::string assets = bench::ScratchFolder() + "/assets";
  files::CreateFolder(assets);
  const auto host = MakeRef<EditorHost>(assets);
  host->Install();

  HeightBrush brush;
  brush.SetSizeX(kBrushSize);
  brush.SetSizeZ(kBrushSize);
  brush.SetOperType(HeightBrush::BrushSmooth);
  brush.SetEditOnce(false);
  const float cellSize = data->Data().CellSize3d;
  const Vec3 start = Vec3(cells / 2.0f, 0, cells / 2.0f) * cellSize;
  double seconds = kInfinity;
  for (int run = 0; run < 25; ++run) {
    seconds = std::min(
        seconds, bench::Seconds([&] {
          EditorAdapter::IncrementCurrentGroup();
          brush.SetBrushPos(start);
          brush.BrushBegin(editor.Get());
          for (int i = 0; i < kUpdates; ++i) {
            brush.SetBrushPos(start + Vec3(static_cast<float>(i) * cellSize, 0, static_cast<float>(i) * cellSize / 2));
            brush.BrushUpdate(editor.Get());
          }
          brush.BrushEnd(editor.Get());
        }));
    host->Undo();  // outside the time: the next stroke smooths the same ground
  }
  host->Uninstall();
  Destroy(editor->GetSceneObject());
  return seconds;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  RegisterGame(reflect::Types());
  RegisterEditor(reflect::Types());
  const double small = StrokeSeconds(kSmall);
  const double large = StrokeSeconds(kLarge);
  bench::Figure("stroke_scale_ratio", large / small);
  bench::Figure("stroke_ms", large * 1000);
}
