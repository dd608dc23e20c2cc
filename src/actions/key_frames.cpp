/*
 * Orders, compares and copies the key frame records of an action. SortKeyFrames runs each list
 * through SortSlots, which uses the record's own Compare, built from small three-way comparisons
 * joined by Then. The SameTo methods answer a separate question, whether two records match in
 * content, and play no part in the order. The serialization hooks move an effect's placement into
 * its optional stored forms and back.
 */
#include "actions/key_frames.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

/// A number that is not one goes after every other.
int Three(float x, float y) {
  // NaN against 1 gives 1 and two NaNs give 0. With plain less-than tests a NaN would tie with
  // every number, while 1 and 2 still differ, and sorting needs ties to be consistent.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);
  return x < y ? -1 : x > y ? 1 : 0;
}
/// Set before clear.
int SetFirst(bool x, bool y) { return static_cast<int>(y) - static_cast<int>(x); }
/// Clear before set.
int ClearFirst(bool x, bool y) { return static_cast<int>(x) - static_cast<int>(y); }

/// The first of the comparisons that tells the two apart.
int Then(std::initializer_list<int> comparisons) {
  for (const int result : comparisons) {
    if (result != 0) return result;
  }
  return 0;
}

/// By start, then by the times at which the key takes effect and disappears.
template <class Key>
int ByLifetime(const Key& x, const Key& y) {
  // Starts of 0.5 and 0.5 with effective times of 2 and 1 give 0, then 1, so the shorter key goes
  // first; the disappear time counts only if both of these tie.
  return Then({Three(x.StartTime, y.StartTime), Three(x.EffectiveTime, y.EffectiveTime),
               Three(x.DisapperTime, y.DisapperTime)});
}

// The bound is two of the smallest float steps, so this is all but exact equality: 1 and the next
// float above it differ by about 1.2e-7 and fail.
bool Near(float x, float y) { return std::abs(x - y) < 2.8e-45f; }

template <class Key>
void SortSlots(RecordSlots<Key>& slots) {
  // Keys that compare equal keep their order in the list. Empty slots move to the end, and two
  // empty ones count as equal, as the sort requires.
  std::ranges::stable_sort(slots, [](const auto& x, const auto& y) {
    if (!x || !y) return x && !y;
    return Key::Compare(*x, *y) < 0;
  });
}

}  // namespace

int GFXKeyFrame::Compare(const GFXKeyFrame& x, const GFXKeyFrame& y) { return ByLifetime(x, y); }
int MFXKeyFrame::Compare(const MFXKeyFrame& x, const MFXKeyFrame& y) { return ByLifetime(x, y); }
int LFXKeyFrame::Compare(const LFXKeyFrame& x, const LFXKeyFrame& y) { return ByLifetime(x, y); }
int SFXKeyFrame::Compare(const SFXKeyFrame& x, const SFXKeyFrame& y) { return Three(x.StartTime, y.StartTime); }
int ATTKeyFrame::Compare(const ATTKeyFrame& x, const ATTKeyFrame& y) { return Three(x.StartTime, y.StartTime); }
int MPFXKeyFrame::Compare(const MPFXKeyFrame& x, const MPFXKeyFrame& y) { return Three(x.StartTime, y.StartTime); }
int MessageKeyFrame::Compare(const MessageKeyFrame& x, const MessageKeyFrame& y) {
  return Three(x.StartTime, y.StartTime);
}
int DamageKeyFrame::Compare(const DamageKeyFrame& x, const DamageKeyFrame& y) {
  return Three(x.StartTime, y.StartTime);
}
int CameraShakeKeyFrame::Compare(const CameraShakeKeyFrame& x, const CameraShakeKeyFrame& y) {
  return Then({Three(x.StartTime, y.StartTime), ClearFirst(x.isDamageShake, y.isDamageShake)});
}
int CinemaKeyFrame::Compare(const CinemaKeyFrame& x, const CinemaKeyFrame& y) {
  // The ids are compared and not subtracted, since the difference of two large ids of opposite
  // sign could overflow.
  return Then({Three(x.StartTime, y.StartTime), (x.TemplateId > y.TemplateId) - (x.TemplateId < y.TemplateId),
               SetFirst(x.AutoPlay, y.AutoPlay), SetFirst(x.AutoDestroy, y.AutoDestroy)});
}
int PostEffectKeyFrame::Compare(const PostEffectKeyFrame& x, const PostEffectKeyFrame& y) {
  // A key without data sorts as if its effect had length 0.
  return Then({Three(x.StartTime, y.StartTime),
               Three(x.data ? x.data->effectiveTime : 0.0f, y.data ? y.data->effectiveTime : 0.0f)});
}
int PostEffectMaterialRecord::Compare(const PostEffectMaterialRecord& x, const PostEffectMaterialRecord& y) {
  return Then({Three(x.StartTime, y.StartTime), Three(x.effectiveTime, y.effectiveTime)});
}

// Placement is compared with a tolerance, but the times and the scale must match exactly.
bool GFXKeyFrame::SameTo(const GFXKeyFrame& data) const {
  return IsDamageEffect == data.IsDamageEffect && GFXPath == data.GFXPath && GFXAttachBone == data.GFXAttachBone &&
         StartTime == data.StartTime && EffectiveTime == data.EffectiveTime && DisapperTime == data.DisapperTime &&
         Approximately(Position, data.Position) && Approximately(Rotation, data.Rotation) && Scale == data.Scale &&
         SFXEvent == data.SFXEvent && GFXUseType == data.GFXUseType;
}

void GFXKeyFrame::OnSerializing() {
  Pos = std::make_shared<Vec3>(Position);
  Rotate = std::make_shared<Quat>(Rotation);
}

void GFXKeyFrame::OnSerialized() {
  Pos = nullptr;
  Rotate = nullptr;
}

// A file without the serialised forms keeps the placement it gave directly; taking it from an absent form would
// lose the record or zero its placement.
void GFXKeyFrame::OnDeserialized() {
  // The exchange empties the stored forms as they are taken, leaving Position and Rotation as the
  // only copy. Each is handled separately, so a file may supply just one.
  if (const auto position = std::exchange(Pos, nullptr)) Position = *position;
  if (const auto rotation = std::exchange(Rotate, nullptr)) Rotation = *rotation;
}

bool SFXKeyFrame::SameTo(const SFXKeyFrame& data) const {
  // The switch lists are compared only when both keys use them, and then slot by slot, so the same
  // switches in another order do not match.
  if (EnableSwitches && data.EnableSwitches) {
    if (Switches.size() != data.Switches.size()) return false;
    for (size_t i = 0; i < Switches.size(); ++i) {
      const auto &mine = Switches[i], &theirs = data.Switches[i];
      if (!mine || !theirs) {
        // At least one of the two is null here, so the pointers are equal only if both slots are
        // empty.
        if (mine != theirs) return false;
      } else if (mine->key != theirs->key || mine->group != theirs->group || mine->name != theirs->name) {
        return false;
      }
    }
  }
  return IsDamageEffect == data.IsDamageEffect && EventName == data.EventName && StartTime == data.StartTime &&
         IsLooping == data.IsLooping && StopEventName == data.StopEventName;
}

bool MPFXKeyFrame::SameTo(const MPFXKeyFrame& data) const {
  return PropName == data.PropName && StartTime == data.StartTime && Value == data.Value &&
         FadeInTime == data.FadeInTime && StartValue == data.StartValue;
}

bool MFXKeyFrame::SameTo(const MFXKeyFrame& data) const {
  // Two property effects are compared by content; if either is absent, both must be.
  const bool sameProperty =
      PropEffect && data.PropEffect ? PropEffect->SameTo(*data.PropEffect) : PropEffect == data.PropEffect;
  return MaterialPath == data.MaterialPath && StartTime == data.StartTime && EffectiveTime == data.EffectiveTime &&
         DisapperTime == data.DisapperTime && MatType == data.MatType && sameProperty;
}

bool MessageKeyFrame::SameTo(const MessageKeyFrame& data) const {
  return StartTime == data.StartTime && Type == data.Type && RevertType == data.RevertType && Param1 == data.Param1 &&
         Param2 == data.Param2 && Param3 == data.Param3 && Param4 == data.Param4;
}

bool DamageKeyFrame::SameTo(const DamageKeyFrame& data) const { return StartTime == data.StartTime; }

bool CameraShakeKeyFrame::SameTo(const CameraShakeKeyFrame& data) const {
  return Approximately(Direction, data.Direction) && Count == data.Count && StartTime == data.StartTime &&
         EffectiveTime == data.EffectiveTime && Near(Amplitude, data.Amplitude) && Near(Factor, data.Factor) &&
         isDamageShake == data.isDamageShake;
}

bool LFXKeyFrame::SameTo(const LFXKeyFrame& data) const {
  return LineFXPath == data.LineFXPath && StartTime == data.StartTime && EffectiveTime == data.EffectiveTime &&
         DisapperTime == data.DisapperTime;
}

// The template id alone decides, so the same cutscene at two different start times counts as the
// same.
bool CinemaKeyFrame::SameTo(const CinemaKeyFrame& data) const { return TemplateId == data.TemplateId; }

std::shared_ptr<ATTKeyFrame> ATTKeyFrame::Clone() const {
  auto copy = std::make_shared<ATTKeyFrame>(*this);
  // Reading the value from a fresh record keeps it in step with the default declared for the
  // field.
  copy->PreviewHitEffectType = ATTKeyFrame().PreviewHitEffectType;
  copy->Selected = false;
  // The member-wise copy shares the hit effects with the original. Dropping those pointers and
  // cloning each one lets the copy be edited alone; empty slots stay empty, so positions match.
  copy->AttHitEffects.clear();
  for (const auto& effect : AttHitEffects) copy->AttHitEffects.push_back(effect ? effect->Clone() : nullptr);
  return copy;
}

void GFXActionData::OnBeforeSerialize() {
  for (const auto& effect : GFXKeyFrames) {
    if (effect) effect->OnSerializing();
  }
}

void GFXActionData::OnAfterDeserialize() {
  for (const auto& effect : GFXKeyFrames) {
    if (effect) effect->OnDeserialized();
  }
}

void GFXActionData::SortKeyFrames() {
  SortSlots(GFXKeyFrames);
  SortSlots(SFXKeyFrames);
  SortSlots(ATTKeyFrames);
  SortSlots(MFXKeyFrames);
  SortSlots(MPFXKeyFrames);
  SortSlots(MessageKeyFrames);
  SortSlots(DamageKeyFrames);
  SortSlots(CameraShakeKeyFrames);
  SortSlots(LFXKeyFrames);
  SortSlots(CinemaKeyFrames);
  SortSlots(PostEffectKeyFrames);
  // The property keys nested in each screen effect are a list of their own and need sorting too.
  for (const auto& key : PostEffectKeyFrames) {
    if (key && key->data) SortSlots(key->data->gfxMaterialKeyFrames);
  }
}

}  // namespace quorvel
