#include "engine/render/register.h"

#include "engine/render/assets/importers.h"
#include "engine/render/describe/describe.h"
#include "engine/render/rendering.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"

namespace quorvel {

void RegisterRender(reflect::Registry& types) {
  DescribeRenderAssets(types);
  DescribeRenderScene(types);
  DescribeRenderServices(types);
  AddRenderImporters();
  AddBuiltInRenderAssets();
  Engine::AddStep(FramePhase::Render, &Rendering::DrawFrame);
  Engine::AddStep(FramePhase::Present, &Screen::Present);
}

}  // namespace quorvel
