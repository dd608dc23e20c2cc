/*
 * Moves the surrounding content against an anchor's motion, so that the anchor's pose becomes the
 * reference. The first updates bind the root, the pivot and the anchor's parent; later ones
 * compare the anchor's local pose with the last one recorded and shift pivot and parent when it
 * differs. The file also serializes and compares the placement record.
 */
#include "cutscene/plugins/actors/placement/anchor.h"

#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

void CinemaAnchor::_OnUpdate() {
  Transform& anchor = *GetTransform();
  if (_parent && _pivot && _root) {
    const Vec3 position = anchor.LocalPosition();
    const Quat rotation = anchor.LocalRotation();
    if (Approximately(position, _localPosition) && Approximately(rotation, _localRotation)) return;
    const Vec3 rootPosition = _root->LocalPosition();
    _pivot->SetLocalRotation(rotation);
    _pivot->SetLocalPosition(position);
    _parent->SetLocalRotation(Inverse(rotation));
    // Undoes the anchor's pose and the root's offset. With no rotation, an anchor at (1,0,0) and a
    // root at (0,0,5) put the parent at (-1,0,-5).
    _parent->SetLocalPosition(_parent->LocalRotation() * -position + -rootPosition);
    anchor.SetPosition(_pivot->Position());
    // Read back after the writes above, since they may have altered the local pose; otherwise the
    // next update would take this correction for a new move.
    _localPosition = anchor.LocalPosition();
    _localRotation = anchor.LocalRotation();
    return;
  }
  // FollowAnchor is consulted only while a handle is still missing; once all three are held, the
  // branch above runs without it.
  if (!FollowAnchor || !cinemaUnit()) return;
  _root = cinemaUnit()->root();
  _pivot = cinemaUnit()->pivot();
  _parent = anchor.Parent();
  if (!_pivot) return;
  _pivot->SetLocalPosition(anchor.LocalPosition());
  _pivot->SetLocalRotation(anchor.LocalRotation());
  _pivot->SetLocalScale(anchor.LocalScale());
}

void AnchoredObject::OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
  ReadValue(reader, mode);
  ReadValue(reader, direct);
  ReadValue(reader, dist);
  ReadValue(reader, angle);
  ReadValue(reader, pos);
}

void AnchoredObject::OnWrite(ByteWriter& writer) const {
  WriteValue(writer, mode);
  WriteValue(writer, direct);
  WriteValue(writer, dist);
  WriteValue(writer, angle);
  WriteValue(writer, pos);
}

bool AnchoredObject::operator==(const AnchoredObject& other) const {
  // Only `pos` tolerates small differences; `dist` and `angle` must match exactly.
  return mode == other.mode && direct == other.direct && dist == other.dist && angle == other.angle &&
         Approximately(pos, other.pos);
}

void DescribeCinemaAnchor(reflect::Registry& types) {
  types.Enum<EAnchorTime::FirstRun, EAnchorTime::Updating, EAnchorTime::LateUpdateing>("EAnchorTime");
  types.Class<CinemaAnchor, MBCinemaBehaviour>("CinemaAnchor")
      .Field("FollowAnchor", &CinemaAnchor::FollowAnchor, reflect::NoPlayback)
      .Property("AnchorTime", &CinemaAnchor::AnchorTime, &CinemaAnchor::SetAnchorTime, reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins
