#pragma once

#include <memory>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"
#include "engine/scene/transform.h"

namespace quorvel {

class MeshRenderer;
class UITweener;

/// A script on an effect's template, which follows the effect's life. The template's manifest must list it.
class GFXComponent : public Component {
 public:
  virtual void Play() = 0;
  virtual void OnLoaded() {}
  virtual void Disappear() {}
  virtual void Dispose() {}
  virtual void Recycle() {}
  virtual void ResetParticle() {}
  virtual void Reuse() {}
  virtual void SetVisible(bool /*visible*/) {}
  virtual void Stop() {}
  virtual void Tick(float /*deltaTime*/) {}
  virtual void Unload() {}

  /// The effect's own map.
  std::shared_ptr<StringMap<reflect::Value>> runTimeData;

 protected:
  std::optional<float> Number(std::string_view key) const;
};

/// Replays a tween over the effect's "duration".
class GfxTween final : public GFXComponent {
 public:
  static constexpr std::string_view DURATION = "duration";

  void Play() override;
  void ResetParticle() override { Play(); }

  Handle<UITweener> uiTweener;
};

/// Shows a flat sector of the effect's "radius" and "angle", opening along +z.
class GfxSectorMeshCreator final : public GFXComponent {
 public:
  static constexpr std::string_view ANGLE = "angle";
  static constexpr std::string_view RADIUS = "radius";

  void Play() override;
  void ResetParticle() override { Play(); }
  /// The sector is clipped to a square, whose texture draws the rim. Above 180 degrees it disables itself.
  void CreateMesh(float radius, float angle);

  Handle<MeshRenderer> meshFilter;
  /// Turned onto the edges, when both are set.
  Handle<Transform> lineLeft;
  Handle<Transform> lineRight;
};

/// Effect templates, by folder.
class GFXManifest final : public Component {
 public:
  /// Throws when a folder has no list of names.
  std::vector<std::string> GetGFXList() const;

  std::vector<std::vector<std::string>> gfxNames;
  std::vector<std::string> gfxDirList;
};

/// Marks the place of an effect in a window.
class UIGfxNode final : public Component {};

void DescribeGFXComponents(reflect::Registry& types);

}  // namespace quorvel
