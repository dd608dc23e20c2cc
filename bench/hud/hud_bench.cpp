/*
 * Times one frame of a HUD whose name boards follow moving actors, for four sizes of crowd. Each
 * turn raises the boards, times a single frame and takes them down again, so that the sizes never
 * share the culling manager, which is a singleton. The best times are then compared per board to
 * show whether the cost grows faster than the number.
 */
#include "app/register.h"
#include "core/game_hooks.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "support/figures.h"
#include "ui/graphics/followers.h"
#include "world/actors/cheap_actor.h"
#include "world/nodes/movable_object.h"
#include "world/world.h"

namespace quorvel {
namespace {

/// `count` name boards, each over an actor that moves in every frame.
class Boards {
 public:
  // The canvas is kept by reference and must outlive the boards.
  Boards(int count, const Canvas& canvas) : _count(count), _canvas(canvas) {}

  /// Puts the boards up, and lets a few frames show them.
  void Raise() {
    CullFollowManager& followers = CullFollowManager::Instance();
    _boards = widgets::AddRect(_canvas, widgets::Slot::Filling("Boards"));
    for (int id = 0; id < _count; ++id) {
      const Ref<CheapActor>& actor = _actors.emplace_back(MakeRef<CheapActor>());
      actor->SetID(id);
      followers.AddEntity(*actor, 0, 0, false, 0, 0, 0);
      // The same id ties the label to the actor that was added just before.
      followers.AddTransform(id, widgets::AddLabel(*_boards, {"Board"}, "旅人 Lv.42")->GetTransform(), 0);
    }
    // Zeroed before the handler is set, as the count lives on from turn to turn and only the
    // handler changes it.
    _shown = 0;
    followers.onCullChangeFun = [this](const CullFollowManager::Changes& changes) {
      for (const auto& change : changes) _shown += change.second ? 1 : -1;
    };
    // Untimed, and needed before the check in TakeDown: the handler counts boards as frames report
    // them shown.
    for (int frame = 0; frame < 3; ++frame) Frame();
  }

  void Frame() const {
    for (const Ref<CheapActor>& actor : _actors)
      actor->GetMovableObject()->SetPosition({2 + std::sin(Time::Now() + actor->ID()), 0, 10 + actor->ID() % 20});
    Engine::RunFrame();
  }

  void TakeDown() {
    // A hidden board would make the timed frame cheaper than it claims to be, so a turn that does
    // not show all of them fails.
    if (_shown != _count) Fail("Only {} of {} boards were shown", _shown, _count);
    CullFollowManager& followers = CullFollowManager::Instance();
    // The handler points at this object, while the manager outlives it.
    followers.onCullChangeFun = nullptr;
    for (const Ref<CheapActor>& actor : _actors) {
      followers.RemoveEntity(actor->ID());
      actor->Dispose();
    }
    _actors.clear();
    followers.Reset();
    DestroyNow(_boards->GetSceneObject());
  }

  /// A turn raises the boards and takes them down untimed; the frame between is timed.
  bench::Side Turn() {
    return {[this] { Frame(); }, [this] { Raise(); }, [this] { TakeDown(); }};
  }

 private:
  int _count;
  const Canvas& _canvas;
  Handle<RectTransform> _boards;
  std::vector<Ref<CheapActor>> _actors;
  int _shown = 0;
};

void MeasureNameBoards() {
  const auto eye = SceneObject::Create()->AddComponent<Camera>();
  eye->GetSceneObject()->SetTag(kMainCameraTag);
  // The camera's own transform stands in for the host player. The handle is captured by value, as
  // the function stays set after this method returns.
  GameQuery::Instance().funGetHostPlayer = [eye] { return eye->GetTransform(); };
  // Cheap actors stay at a far level of detail.
  CullFollowManager::MAX_DIS = 60;
  const Handle<Canvas> canvas = widgets::AddCanvas(*SceneObject::Create());
  canvas->SetMode(CanvasMode::Camera);
  canvas->SetCamera(SceneObject::Create("UICamera")->AddComponent<Camera>());
  canvas->GetCamera()->orthographic = true;

  // A board's cost should not grow with their number.
  Boards b50(50, *canvas), b200(200, *canvas), b500(500, *canvas), b2000(2000, *canvas);
  // The results come in the order of the sides: 0 for 50 boards, 1 for 200, 2 for 500 and 3 for
  // 2000.
  const std::vector<double> bests = bench::InTurns(std::array{b50.Turn(), b200.Turn(), b500.Turn(), b2000.Turn()}, 30);
  bench::Figure("hud_500_boards_ms", bests[2] * 1000);
  bench::Figure("hud_scale_ratio", bests[2] / bests[0]);
  bench::Figure("board_unit_us_200", bests[1] / 200 * 1e6);
  bench::Figure("board_unit_us_500", bests[2] / 500 * 1e6);
  bench::Figure("board_unit_us_2000", bests[3] / 2000 * 1e6);
  // Near 1 when the cost is proportional: 0.2 ms for 200 boards and 2 ms for 2000 are both 1 us a
  // board. Above 1, each board costs more in the larger crowd.
  bench::Figure("board_unit_cost_ratio", (bests[3] / 2000) / (bests[1] / 200));
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  RegisterGame(reflect::Types());
  MeasureNameBoards();
}
