// Whether a brush stroke costs the same on a large stage as on a small one: a smoothing stroke of 30 updates, with
// the editor host recording it for undo, on islands of 512, 2048 and 4096 cells a side; and what its undo step keeps.
#include "app/register.h"
#include "editor/brushes/height_brush.h"
#include "editor/editor_host.h"
#include "editor/register.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "stage/scene_data.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kSmall = 512, kLarge = 2048, kHuge = 4096;
constexpr int kUpdates = 30;
constexpr int kBrushSize = 16;

/// One stroke across the middle of an island of its own.
class Stroke {
 public:
  explicit Stroke(int cells)
      : _data(MakeRef<SceneData>(MakeRef<AssetDataBase>(sample::BuildIsland(cells, cells)))),
        _editor(SceneObject::Create("Editor")->AddComponent<StageEditor>()) {
    _data->InitDetached();
    _editor->SetSceneData(_data);
    _brush.SetSizeX(kBrushSize);
    _brush.SetSizeZ(kBrushSize);
    _brush.SetOperType(HeightBrush::BrushSmooth);
    _brush.SetEditOnce(false);
    _cellSize = _data->Data().CellSize3d;
    _start = Vec3(cells / 2.0f, 0, cells / 2.0f) * _cellSize;
  }
  Stroke(const Stroke&) = delete;
  ~Stroke() { Destroy(_editor->GetSceneObject()); }

  void Run() {
    EditorAdapter::IncrementCurrentGroup();
    _brush.SetBrushPos(_start);
    _brush.BrushBegin(_editor.Get());
    for (int i = 0; i < kUpdates; ++i) {
      const auto step = static_cast<float>(i) * _cellSize;
      _brush.SetBrushPos(_start + Vec3(step, 0, step / 2));
      _brush.BrushUpdate(_editor.Get());
    }
    _brush.BrushEnd(_editor.Get());
  }

 private:
  Ref<SceneData> _data;
  Handle<StageEditor> _editor;
  HeightBrush _brush;
  float _cellSize = 0;
  Vec3 _start;
};

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  RegisterGame(reflect::Types());
  RegisterEditor(reflect::Types());
  const std::string assets = bench::ScratchFolder() + "/assets";
  files::CreateFolder(assets);
  const auto host = MakeRef<EditorHost>(assets);
  host->Install();
  {
    Stroke small(kSmall), large(kLarge), huge(kHuge);
    // Undoing each stroke, outside the time, lets the next one smooth the same ground.
    const auto undo = [&] { host->Undo(); };
    const bench::Bests bests = bench::InTurns({[&] { large.Run(); }, {}, undo}, {[&] { small.Run(); }, {}, undo}, 25);
    bench::Figure("stroke_scale_ratio", bests.Ratio());
    bench::Figure("stroke_ms", bests.ours * 1000);
    const bench::Bests stage = bench::InTurns({[&] { huge.Run(); }, {}, undo}, {[&] { small.Run(); }, {}, undo}, 25);
    bench::Figure("stroke_stage_ratio", stage.Ratio());
    huge.Run();
    // The step holds the changed cells of the heights and nothing else, so that these bytes are all that it keeps.
    for (const EditorHost::Entry& entry : host->UndoSteps().back().entries) {
      if (!entry.byCells) Fail("The stroke's undo step holds a whole copy of an object");
    }
    bench::Figure("stroke_undo_bytes", static_cast<double>(host->UndoCellBytes()));
    host->Undo();
  }
  host->Uninstall();
}
