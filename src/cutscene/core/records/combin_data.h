#pragma once

#include "cutscene/core/records/param_data.h"

namespace quorvel::cinema {

class KeyFrameNode;
class TrackNode;

// The payload of these two records lies behind a block that is only a header, so no other reader can skip them.
// Writing one with an empty slot throws.

/// The value of every track at one moment.
class CinemaTrackCombinFrameData : public StreamDataBase {
 public:
  explicit CinemaTrackCombinFrameData(size_t nodeCount = 0) : _nodeParamDatas(nodeCount) {}
  void Read(ByteReader& reader) override;
  void Write(ByteWriter& writer) override;
  Ref<ParamData>& operator[](int node) { return At(_nodeParamDatas, node); }

  float timeStamp = 0;

 private:
  std::vector<Ref<ParamData>> _nodeParamDatas;
};

class CinemaTrackCombinData : public StreamDataBase {
 public:
  explicit CinemaTrackCombinData(size_t frameCount = 0) : _frameDatas(frameCount) {}
  void Read(ByteReader& reader) override;
  void Write(ByteWriter& writer) override;
  Ref<CinemaTrackCombinFrameData>& operator[](int frame) { return At(_frameDatas, frame); }

 private:
  std::vector<Ref<CinemaTrackCombinFrameData>> _frameDatas;
};

struct CinemaCombinTrackFrame {
  Ref<KeyFrameNode> frameNode;
  Ref<TrackNode> trackNode;
};

}  // namespace quorvel::cinema
