/*
 * A debug component with buttons that rebuild the chunked navigation from edited costs, switch
 * Cell::PASS_8 and export the stage's navigation picture as a PNG. Rebuild and Export paint the
 * stage through the same helper, so an export shows the kind of picture that the chunks are built
 * from. The first frame installs a logging hook on the navigation manager, and destruction takes
 * it off again.
 */
#include "navigation/tools/chunked_nav_debuger.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "navigation/chunks/texture_builder.h"
#include "navigation/navigation_helper.h"
#include "navigation/navigation_manager.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel::nav {
namespace {

Ref<SceneData> Stage() { return GameScene::HasInstance() ? GameScene::CurrentData() : nullptr; }

Bitmap Picture(const SceneData& stage) {
  Bitmap texture(stage.Data().xCount, stage.Data().zCount, PixelFormat::Rgb24);
  NavigationHelper::FillNavDataTexture(&stage, texture);
  return texture;
}

}  // namespace

ChunkedNavDebuger::ChunkedNavDebuger()
    : passSetp(NavigationHelper::DEFAULT_PASS_SETP),
      passCost(NavigationHelper::COST_PASS),
      roadCost(NavigationHelper::COST_ROAD) {}

void ChunkedNavDebuger::OnFirstFrame() {
  // Replaces a value set between construction and the first frame.
  passSetp = NavigationHelper::DEFAULT_PASS_SETP;
  // The hook holds a plain pointer to this component, so it has to be removed before the component
  // goes away.
  NavigationManager::Instance().onGetLayerWays = {this, &ChunkedNavDebuger::OnGetLayerWays};
}

void ChunkedNavDebuger::OnGetLayerWays(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ) {
  Log::Error("FindTrack {},{},{},{}", startX, startZ, endX, endZ);
}

void ChunkedNavDebuger::OnDestory() {
  using Hook = Callback<void(uint32_t, uint32_t, uint32_t, uint32_t)>;
  Hook& hook = NavigationManager::Instance().onGetLayerWays;
  // A hook that another listener installed since stays: its owner still relies on it.
  if (hook == Hook(this, &ChunkedNavDebuger::OnGetLayerWays)) hook = nullptr;
}

void ChunkedNavDebuger::OnDestroy() {
  // OnDestory can also be called by itself through reflection; a second call finds the hook no
  // longer its own and changes nothing.
  OnDestory();
  Component::OnDestroy();
}

void ChunkedNavDebuger::Rebuild() {
  // The costs are bytes: a wider value keeps its low eight bits.
  NavigationHelper::COST_ROAD = static_cast<uint8_t>(roadCost);
  // Both costs are set before the stage is checked, so they change even when nothing is rebuilt. A
  // passCost of 300 is stored as 44.
  NavigationHelper::COST_PASS = static_cast<uint8_t>(passCost);
  const Ref<SceneData> stage = Stage();
  const Ref<ChunkedNavigation> chunks = NavigationManager::Instance().ChunkedNav();
  if (!stage || !chunks) return;
  const Bitmap texture = Picture(*stage);
  // The same navigation object is reused, so whoever holds a reference to it sees the new chunks.
  // It is released and laid out for the stage's size before the picture fills it.
  chunks->Release();
  chunks->Init(stage->Data().xCount, stage->Data().zCount, CHUNK_SIZE, "");
  ChunkedNavigationHelper::CreateFromTexture(*chunks, texture, passSetp);
}

std::string ChunkedNavDebuger::Export() {
  const Ref<SceneData> stage = Stage();
  // An empty name tells the caller that there was no stage to export.
  if (!stage) return {};
  const std::string name = ExportName(stage->Data().ID());
  files::Write(name, Picture(*stage).EncodePng());
  Log::Error("=======导出 {}", name);
  return name;
}

void ChunkedNavDebuger::OnGui() {
  if (Gui::Button(fmt::format("Step_{},Road_{},Pass_{}", passSetp, roadCost, passCost), Rect{0, 0, 200, 200})) {
    Rebuild();
  }
  // The caption is chosen before the press is handled, so the new one appears the next time the
  // buttons are drawn.
  if (Gui::Button(Cell::PASS_8 ? "8通行" : "4通行", Rect{200, 0, 200, 200})) Cell::PASS_8 = !Cell::PASS_8;
  if (Gui::Button("导出", Rect{0, 200, 200, 200})) Export();
}

void DescribeChunkedNavDebuger(reflect::Registry& types) {
  using T = ChunkedNavDebuger;
  // These strings are the names that reflection knows the members by, so their spelling has to
  // stay as it is for lookups by name.
  types.Class<T>("ChunkedNavDebuger")
      .Field("passSetp", &T::passSetp)
      .Field("passCost", &T::passCost)
      .Field("roadCost", &T::roadCost)
      .Method("OnGetLayerWays", &T::OnGetLayerWays)
      .Method("OnDestory", &T::OnDestory);
}

}  // namespace quorvel::nav
