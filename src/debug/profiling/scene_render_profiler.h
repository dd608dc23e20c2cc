#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/scene/light.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace quorvel {

/// Visits the loaded stage's patches one by one, looking straight down on each through a camera of its own, and
/// reports a record per visit, so that a tool can read the rendering patch by patch. During the pass every kind of
/// scene content shows and the loading budgets are lifted; afterwards they, the main camera and the light's shadows
/// are put back.
class SceneRenderProfiler : public Component {
 public:
  /// What one visit reports; only the node and its place are filled here, the rest is the callback's.
  struct ProfileFrame {
    ProfileFrame() = default;
    ProfileFrame(int nodeID, Vec3 pos) : pos(pos), nodeID(nodeID) {}
    static std::string HeaderString();
    std::string ToString() const;

    Vec3 pos;
    int nodeID = 0, batches = 0, tris = 0, verts = 0, shadowCaster = 0, usedTextureCount = 0, usedTextureMemorySize = 0;
  };
  /// A record and false for each report; none and true once at the end of a whole pass.
  using EndCallback = std::function<void(const std::optional<ProfileFrame>&, bool)>;

  /// None outside play mode.
  static Handle<SceneRenderProfiler> BeginPorfile(EndCallback endCallback);
  /// Ends the pass where it stands; what the pass changed is put back, without the final call.
  static void EndProfiler(const Handle<SceneRenderProfiler>& profiler);
  void StartProfiler(EndCallback endCallback);
  /// The pass goes on to its end and restores everything, but reports nothing more.
  void StopProfiler();

  bool IsPassUnderWay() const { return _underWay; }

  int samlerCount = 3;
  int curX = 0, curZ = 0;

 private:
  Routine RenderPatch();
  void Restore();
  void Report(const std::optional<ProfileFrame>& frame, bool end) const;

  int _combineObjLoad = 0, _templateLoad = 0, _waterLoad = 0;
  uint32_t _editorVisibleMask = 0;
  EndCallback _endCallback;
  bool _underWay = false;
  Vec3 _cameraPosition;
  Quat _cameraRotation;
  LightShadows _shadows = LightShadows::None;
};

void DescribeSceneRenderProfiler(reflect::Registry& types);

}  // namespace quorvel
