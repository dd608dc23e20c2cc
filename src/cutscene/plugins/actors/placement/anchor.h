#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

enum class EAnchorTime : int32_t { FirstRun = 1, Updating = 2, LateUpdateing = 3 };

/// Keeps the cutscene's content at the pose of this anchor while the anchor moves or turns.
class CinemaAnchor : public MBCinemaBehaviour {
 public:
  EAnchorTime AnchorTime() const { return _anchorTime; }
  void SetAnchorTime(EAnchorTime time) { _anchorTime = time; }

  /// Binds to the cutscene's root and pivot when not bound yet.
  bool FollowAnchor = false;

 protected:
  void _OnUpdate() override;

 private:
  EAnchorTime _anchorTime = EAnchorTime::FirstRun;
  Handle<Transform> _parent;
  Handle<Transform> _pivot;
  Handle<Transform> _root;
  Vec3 _localPosition{0};
  Quat _localRotation = kNoRotation;
  Vec3 _localScale{1};
};

/// Where an actor is placed relative to a target; `mode` is its user's.
struct AnchoredObject {
  void OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/);
  void OnWrite(ByteWriter& writer) const;
  bool operator==(const AnchoredObject& other) const;
  /// Leaves out `pos`: a hash over it could not agree with its approximate equality.
  int32_t GetHashCode() const {
    return static_cast<int32_t>(mode) ^ ValueHash(direct) ^ ValueHash(dist) ^ ValueHash(angle);
  }

  uint8_t mode = 0;
  bool direct = false;
  float dist = 0;
  /// Yaw, in degrees.
  float angle = 0;
  Vec3 pos{0};
};

void DescribeCinemaAnchor(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
