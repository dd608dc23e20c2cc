#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/asset.h"

// Models as glTF 2.0 (docs/formats/model.md).

namespace quorvel {

class ImportContext;
class MotionClip;
class SceneObject;

/// The importer of ".glb" and ".gltf": a template of the nodes, with each mesh, material and clip as a named part.
Ref<Asset> ImportGltf(ImportContext& context);

/// A ".glb" file of everything below `root`: poses, meshes, skins, the names and colours of materials, and `clips`,
/// whose tracks must name objects below `root`.
std::vector<uint8_t> WriteGlb(const SceneObject& root, std::span<const Ref<MotionClip>> clips = {});

}  // namespace quorvel
