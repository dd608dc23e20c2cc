#pragma once

namespace quorvel {

/// Images, ".shader" with its ".glsl" includes, ".mat", ".mesh" and ".target".
void AddRenderImporters();

/// "shaders/lit", "meshes/cube", "materials/default", "textures/white" and their like.
void AddBuiltInRenderAssets();

}  // namespace quorvel
