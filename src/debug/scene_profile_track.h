#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/script/script_reference.h"

namespace quorvel {

/// Flies the host player and the third-person camera along a stage's recorded path, so that one route can be replayed
/// for profiling; its panel records such a path from where the host player walks and saves it.
class SceneProfileTrack : public Component {
 public:
  struct TrackData {
    Vec3 pos;
  };
  struct TrackDatas {
    std::vector<TrackData> dataList;
    /// How far above the points the path is drawn.
    float height = 3;
  };
  /// Meant for one rendered frame; nothing fills these.
  struct FrameData {
    FrameData() = default;
    FrameData(Vec3 trackPos, Vec3 camPos, Vec3 camDir) : trackPos(trackPos), camPos(camPos), camDir(camDir) {}
    static std::string HeaderString();
    std::string ToString() const;

    Vec3 trackPos, camPos, camDir;
    int batches = 0, drawCalls = 0;
    float frameTime = 0;
    int renderTextureBytes = 0, renderTextureChanges = 0, renderTextureCount = 0;
    float renderTime = 0;
    int setPassCalls = 0, shadowCasters = 0, triangles = 0, usedTextureCount = 0, usedTextureMemorySize = 0,
        vertices = 0, visibleAnimations = 0, visibleSkinnedMeshes = 0;
    int64_t memoryManagedUsedSize = 0, memoryTempAllocatorSize = 0, memoryTotalAllocatedMemory = 0,
            memoryTotalReservedMemory = 0;
  };

  /// Starts a run over the loaded stage's "prefab/stage/stage_{id}/profile_track_{id}.json"; nothing without one.
  static void PlaySceneProfileTrack(const std::string& param);
  static std::string TrackResourceName(int stageId);
  static std::string SaveFileName(int stageId);
  /// A horizontal direction in 256 steps: 0 is +x, 64 +z, 128 -x, 192 -z.
  static uint8_t CompressDirH(Vec3 dir);

  void Play();
  bool run() const { return _run; }
  void set_run(bool value);
  void AddFrameData(Vec3 trackPos);
  void SaveFile();
  Vec3 GetTrackPos(float length) const;
  Quat GetTrackRot() const;
  /// Appends the host player's position, unless it is within 1 of the last point.
  void AddPoint();
  /// Writes the path, indented, to `SaveFileName` in the working folder, and names the file on the terminal.
  void Save() const;

  std::vector<FrameData> _frameDataList;
  TrackDatas trackDatas;
  float lastLength = 0;
  int index = 0;
  int moveSpeed = 5;
  std::string param;

 private:
  void OnFrame() override;
  void OnGui() override;
  void OnDrawGizmos() override;
  void OnDestroy() override;
  void Apply(Vec3 position);

  bool _run = false;
  ScriptFunction _luaFunctionTeleport;
};

void DescribeSceneProfileTrack(reflect::Registry& types);

}  // namespace quorvel
