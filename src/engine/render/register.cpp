/*
 * Connects the drawing code to the rest of the engine in one call: types are described first, then
 * importers and built-in assets are added, and last the two frame steps. Nothing is drawn here,
 * since the steps are handed over as function pointers for the engine to call in their phases. A
 * new drawing type with a describe function of its own needs a line in this list.
 */
#include "engine/render/register.h"

#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/importers.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/draw.h"
#include "engine/render/gizmos.h"
#include "engine/render/quality.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"

namespace quorvel {

void RegisterRender(reflect::Registry& types) {
  DescribePixelFormat(types);
  DescribeTextureModes(types);
  DescribeTargetFormat(types);
  DescribeTextures(types);
  DescribeRenderTexture(types);
  DescribeShader(types);
  DescribePropertyBlock(types);
  DescribeMaterial(types);
  DescribeMesh(types);
  DescribePrimitives(types);
  DescribeRenderer(types);
  DescribeMeshRenderer(types);
  DescribeSkinnedRenderer(types);
  DescribeRibbonRenderers(types);
  DescribeLight(types);
  DescribeCamera(types);
  DescribeCommandBuffer(types);
  DescribeAtmosphere(types);
  // Also describes the static class "QualitySettings" and the shadow enums, which have no calls of
  // their own here.
  DescribeQuality(types);
  DescribeScreen(types);
  DescribeRendering(types);
  DescribeDraw(types);
  DescribeGizmos(types);
  AddRenderImporters();
  AddBuiltInRenderAssets();
  // Drawing and presenting are separate steps: `DrawFrame` ends with the screen as the target but
  // does not present it.
  Engine::AddStep(FramePhase::Render, &Rendering::DrawFrame);
  Engine::AddStep(FramePhase::Present, &Screen::Present);
}

}  // namespace quorvel
