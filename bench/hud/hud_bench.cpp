#include "app/register.h"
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
#include "world/world_hooks.h"

namespace quorvel {
namespace {

/// The best frame with `count` name boards, each over an actor that moves in every frame.
double FrameSeconds(int count, const Canvas& canvas) {
  CullFollowManager& followers = CullFollowManager::Instance();
  const Handle<RectTransform> boards = widgets::AddRect(canvas, widgets::Slot::Filling("Boards"));
  std::vector<Ref<CheapActor>> actors;
  for (int id = 0; id < count; ++id) {
    const Ref<CheapActor>& actor = actors.emplace_back(MakeRef<CheapActor>());
    actor->SetID(id);
    followers.AddEntity(*actor, 0, 0, false, 0, 0, 0);
    followers.AddTransform(id, widgets::AddLabel(*boards, {"Board"}, "旅人 Lv.42")->GetTransform(), 0);
  }
  int shown = 0;
  followers.onCullChangeFun = [&](const CullFollowManager::Changes& changes) {
    for (const auto& change : changes) shown += change.second ? 1 : -1;
  };
  const auto frame = [&] {
    for (const Ref<CheapActor>& actor : actors)
      actor->GetMovableObject()->SetPosition({2 + std::sin(Time::Now() + actor->ID()), 0, 10 + actor->ID() % 20});
    Engine::RunFrame();
  };
  const double seconds = bench::BestSeconds(frame, 60);
  if (shown != count) Fail("Only {} of {} boards were shown", shown, count);

  followers.onCullChangeFun = nullptr;
  for (const Ref<CheapActor>& actor : actors) {
    followers.RemoveEntity(actor->ID());
    actor->Dispose();
  }
  followers.Reset();
  DestroyNow(boards->GetSceneObject());
  return seconds;
}

void MeasureNameBoards() {
  const auto eye = SceneObject::Create()->AddComponent<Camera>();
  eye->GetSceneObject()->SetTag(kMainCameraTag);
  WorldHooks::Instance().hostPlayer = [eye] { return eye->GetTransform(); };
  // Cheap actors stay at a far level of detail.
  CullFollowManager::MAX_DIS = 60;
  const Handle<Canvas> canvas = widgets::AddCanvas(*SceneObject::Create());
  canvas->SetMode(CanvasMode::Camera);
  canvas->SetCamera(SceneObject::Create("UICamera")->AddComponent<Camera>());
  canvas->GetCamera()->orthographic = true;

  const double few = FrameSeconds(50, *canvas), many = FrameSeconds(500, *canvas);
  bench::Figure("hud_500_boards_ms", many * 1000);
  bench::Figure("hud_scale_ratio", many / few);
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  RegisterGame(reflect::Types());
  MeasureNameBoards();
}
