/*
 * Keeps a cutscene's screen effects in step with its playback, each effect type being identified
 * by a small number, its bit. The constructor turns keys at frame 0 into records and two masks,
 * for effects to start and to end, and OnCinemaPlay applies them once it has the effect queue.
 * During play the controller's callbacks begin, end and update effects; they do nothing while the
 * queue is unset. _startingEffectList holds what was begun here and _cachedEffectParams the game's
 * own bloom values, and _OnReset uses both to restore the screen at play end or destruction.
 */
#include "cutscene/client/handlers/post_effect_handler.h"

#include <algorithm>

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/records/param_data.h"
#include "cutscene/core/records/track_data.h"
#include "cutscene/plugins/data_type.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "graphics/game_graphics.h"
#include "graphics/post/post_effect.h"
#include "graphics/post/post_effect_queue.h"

namespace quorvel::cinema::handlers {

namespace {

using plugins::PostEffectBit;
using Data = plugins::PostEffectData;
using Id = plugins::DataType;

// Indexed by bit, so the order has to follow PostEffectBit. One name too many does not compile,
// but one too few leaves an empty view at the end without any message.
constexpr std::string_view kEffectNames[PostEffectBit::Max] = {
    "@ScreenGray", "@DepthOfField",     "@Vignetting",  "@TiltShift",       "@ScreenFade",
    "@RadialBlur", "@InvertColor",      "@ColorTwitch", "@ColorCorrection", "@CharacterSceneBloom",
    "@Glow",       "@ColorCorrectLerp", "@SimpleSharp"};

/// The enable key of each effect type follows the block start by ten for each type, plus one.
constexpr int EnableId(int bit) { return Id::POST_EFFECT_START + 10 * (bit + 1) + 1; }

enum class ValueKind { Float, Int, Color, Vector };

struct ParamKey {
  int id;
  int bit;
  ValueKind kind;
  std::string_view propName;
};

// Searched from the top by id. Several rows may share a bit, as both depth-of-field rows do, and
// their values then meet in one record. ScreenGray has no row, so at frame 0 its enable key alone
// can affect it.
constexpr ParamKey kParamKeys[] = {
    {Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS, PostEffectBit::DepthOfField, ValueKind::Float, Data::FocusPropName},
    {Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS_LEVEL, PostEffectBit::DepthOfField, ValueKind::Int, Data::FocusLevelPropName},
    {Id::POST_EFFECT_VIGNETTING_COLOR, PostEffectBit::Vignetting, ValueKind::Color, Data::ColorPropName},
    {Id::POST_EFFECT_VIGNETTING_PARAM, PostEffectBit::Vignetting, ValueKind::Vector, Data::ParamPropName},
    {Id::POST_EFFECT_TILT_SHIFT_PARAM, PostEffectBit::TiltShift, ValueKind::Vector, Data::ParamPropName},
    {Id::POST_EFFECT_SCREEN_FADE_FADE_COLOR, PostEffectBit::ScreenFade, ValueKind::Color, Data::FadeColorPropName},
    {Id::POST_EFFECT_RADIAL_BLUR_PARAM, PostEffectBit::RadialBlur, ValueKind::Vector, Data::ParamPropName},
    {Id::POST_EFFECT_INVERT_COLOR_GRAYSCALE, PostEffectBit::InvertColor, ValueKind::Color, Data::GrayscalePropName},
    {Id::POST_EFFECT_COLOR_TWITCH_PARAM, PostEffectBit::ColorTwitch, ValueKind::Vector, Data::ParamPropName},
    {Id::POST_EFFECT_COLOR_CORRECTION_OVERLAY, PostEffectBit::ColorCorrection, ValueKind::Color, Data::OverlayPropName},
    {Id::POST_EFFECT_COLOR_CORRECTION_GRAYSCALE, PostEffectBit::ColorCorrection, ValueKind::Color,
     Data::GrayscalePropName},
    {Id::POST_EFFECT_GLOW_COLOR, PostEffectBit::Glow, ValueKind::Color, Data::GlowColorPropName},
    {Id::POST_EFFECT_GLOW_FACTOR, PostEffectBit::Glow, ValueKind::Float, Data::GlowFactorPropName},
    {Id::POST_EFFECT_GLOW_PIXOFFSET, PostEffectBit::Glow, ValueKind::Vector, Data::PixOffsetPropName},
    {Id::POST_EFFECT_COLOR_CORRECT_LERP_WEIGHT, PostEffectBit::ColorCorrectLerp, ValueKind::Float,
     Data::WeightPropName},
    {Id::POST_EFFECT_COLOR_CORRECT_LERP_FACTOR, PostEffectBit::ColorCorrectLerp, ValueKind::Float,
     Data::FactorPropName},
    {Id::POST_EFFECT_SIMPLE_SHARP_SAMPLE_SCALE, PostEffectBit::SimpleSharp, ValueKind::Float,
     Data::SampleScalePropName},
    {Id::POST_EFFECT_SIMPLE_SHARP_LERP, PostEffectBit::SimpleSharp, ValueKind::Float, Data::LerpPropName},
};

/// Copies the key's value into the record field; false when the key holds another kind of value.
bool CopyValue(const ParamKey& key, const ParamData& param, Data::PostEffect& record) {
  switch (key.kind) {
    case ValueKind::Float:
      if (const auto* value = dynamic_cast<const FloatParamData*>(&param)) {
        record.SetFloat(key.propName, value->mVal);
        return true;
      }
      return false;
    case ValueKind::Int:
      if (const auto* value = dynamic_cast<const IntParamData*>(&param)) {
        record.SetFloat(key.propName, static_cast<float>(value->mVal));
        return true;
      }
      // The focus-level track keys floats, so that is what cutscene files hold; without this no first key applies.
      if (const auto* value = dynamic_cast<const FloatParamData*>(&param)) {
        record.SetFloat(key.propName, value->mVal);
        return true;
      }
      return false;
    case ValueKind::Color:
      if (const auto* value = dynamic_cast<const ColorParamData*>(&param)) {
        record.SetColor(key.propName, value->mVal);
        return true;
      }
      return false;
    case ValueKind::Vector:
      if (const auto* value = dynamic_cast<const VectorParamData*>(&param)) {
        record.SetVector(key.propName, value->mVal);
        return true;
      }
      return false;
  }
  return false;
}

void WriteTo(const Ref<Data::PostEffect>& record, const Ref<quorvel::PostEffect>& effect) {
  if (record && effect) record->SetToMaterial(effect->material.Get());
}

}  // namespace

CinemaPostEffectBehaviour::CinemaPostEffectBehaviour(const Handle<plugins::PostEffectController>& controller,
                                                     const std::optional<std::vector<int>>& postEffectFirstIndexs) {
  if (!controller) return;
  _controller = controller;
  controller->SetHandler(Share<plugins::IClientPostEffectHandler>(*this));
  if (!postEffectFirstIndexs || !controller->cinemaUnit()) return;
  const std::span<const Ref<TrackData>> tracks = controller->cinemaUnit()->trackDataList();
  for (const int index : *postEffectFirstIndexs) {
    // The indexes come from the record and need not fit this unit's tracks. With 5 tracks, 0 to 4
    // are used, while -1 or 5 is skipped and the remaining indexes still count.
    if (index < 0 || static_cast<size_t>(index) >= tracks.size()) continue;
    const Ref<TrackData>& track = tracks[static_cast<size_t>(index)];
    if (track && !track->mFrameList.empty()) _MakeCinemaPostEffectWithKeyFrane(track->mFrameList.front());
  }
}

std::string_view CinemaPostEffectBehaviour::_GetClientEffectMaterial(int bit) {
  return bit >= 0 && bit < PostEffectBit::Max ? kEffectNames[bit] : std::string_view();
}

Ref<CinemaPostEffectBehaviour::Record> CinemaPostEffectBehaviour::FirstApplyEffect(int effectType) const {
  const auto found = _firstApplyEffects.find(effectType);
  return found == _firstApplyEffects.end() ? nullptr : found->second;
}

bool CinemaPostEffectBehaviour::_MakeCinemaPostEffectWithKeyFrane(const Ref<KeyFrameData>& key) {
  if (!key || !key->mParamData || key->frameIdx() != 0) return false;
  const ParamData& param = *key->mParamData;
  const int typeId = param.TypeId();
  for (int bit = 0; bit < PostEffectBit::Max; ++bit) {
    // By EnableId, bit 0 matches POST_EFFECT_START + 11, bit 1 matches POST_EFFECT_START + 21 and
    // bit 12 matches POST_EFFECT_START + 131.
    if (typeId != EnableId(bit)) continue;
    Ref<Record> effect;
    return _IsParamDataNeedEnableFirstEffect(bit, param, effect);
  }
  for (const ParamKey& paramKey : kParamKeys) {
    if (paramKey.id != typeId) continue;
    // The record is stored before the value is checked, so a mismatch leaves it in the map. That
    // alone starts nothing, as OnCinemaPlay also needs a mask bit.
    const Ref<Record> record = _FindNeedFirstApplyEffect(paramKey.bit);
    if (!CopyValue(paramKey, param, *record)) return false;
    _firstApplyEffects[paramKey.bit] = record;
    return true;
  }
  return false;
}

bool CinemaPostEffectBehaviour::_IsParamDataNeedEnableFirstEffect(int bit, const ParamData& param,
                                                                  Ref<Record>& effect) {
  // A true value marks the effect in the start mask, a false one in the end mask; bit 3 sets the
  // value 8 in either. Two keys may mark the same bit in both masks, and OnCinemaPlay then lets
  // the start win.
  const auto* enable = dynamic_cast<const BoolParamData*>(&param);
  if (!enable) return false;
  (enable->mVal ? _needFirstApplyEffectMasks : _needFirstEndEffectMasks) |= 1 << (bit & 31);
  // Made even when no value key exists, because OnCinemaPlay passes over an effect that has no
  // record, whatever its masks say.
  effect = _FindNeedFirstApplyEffect(bit);
  return true;
}

Ref<CinemaPostEffectBehaviour::Record> CinemaPostEffectBehaviour::_FindNeedFirstApplyEffect(int effectType) {
  // A reference into the map, so the assignment below stores the new record, and later keys of the
  // same effect add to it instead of starting over.
  Ref<Record>& stored = _firstApplyEffects[effectType];
  if (!stored) stored = Data::New(effectType);
  return stored;
}

bool CinemaPostEffectBehaviour::_TryGetCinemaPostEffect(int bit, Ref<Record>& effect) {
  effect = Data::New(bit);
  return static_cast<bool>(effect);
}

// Asks the queue each time rather than remembering, so effects that others began are seen too.
// Callers must have checked _postEffectQueue, and they take null to mean that the effect is off.
Ref<quorvel::PostEffect> CinemaPostEffectBehaviour::Active(int bit) const {
  return _postEffectQueue->GetEffect(_GetClientEffectMaterial(bit));
}

Ref<quorvel::PostEffect> CinemaPostEffectBehaviour::Begin(std::string_view name) {
  const std::string effectName(name);
  Ref<quorvel::PostEffect> effect = _postEffectQueue->BeginEffect(effectName, effectName);
  if (!effect) Console::Error::WriteLine("BeginEffect:{0} failed", name);
  return effect;
}

void CinemaPostEffectBehaviour::EndOnce(const Ref<quorvel::PostEffect>& effect) {
  // This removes every equal entry, while EndEffect is called once. Callers pass a Ref of their
  // own and not an element of the list, which the erase could move or destroy during the call.
  std::erase(_startingEffectList, effect);
  _postEffectQueue->EndEffect(effect);
}

void CinemaPostEffectBehaviour::_CacheClientEffectParams(int bit) {
  const Ref<quorvel::PostEffect> effect = Active(bit);
  Ref<Record> record;
  // An effect that is off leaves no entry, and _OnReset reads an empty cache as bloom having been
  // off at play start.
  if (!effect || !_TryGetCinemaPostEffect(bit, record)) return;
  record->GetFromMaterial(effect->material.Get());
  _cachedEffectParams.Set(std::string(_GetClientEffectMaterial(bit)), record);
}

void CinemaPostEffectBehaviour::OnCinemaPlay() {
  if (!_controller) return;
  _postEffectQueue = GameGraphics::HasInstance() ? GameGraphics::Instance().PostEffectQueue() : nullptr;
  if (!_postEffectQueue) return;
  if (const Ref<quorvel::PostEffect> gray = Active(PostEffectBit::ScreenGray)) EndOnce(gray);
  for (int bit = 0; bit < PostEffectBit::Max; ++bit) {
    // Captured before bloom's own first-frame record can end it, and ahead of the record test, so
    // it happens without a bloom key too.
    if (bit == PostEffectBit::Bloom) _CacheClientEffectParams(bit);
    const Ref<Record> record = FirstApplyEffect(bit);
    if (!record) continue;
    const Ref<quorvel::PostEffect> effect = Active(bit);
    if (plugins::PostEffectController::IsMaskOn(_needFirstApplyEffectMasks, bit)) {
      if (effect) continue;
      if (const Ref<quorvel::PostEffect> begun = Begin(_GetClientEffectMaterial(bit))) {
        _startingEffectList.push_back(begun);
        WriteTo(record, begun);
      }
    } else if (plugins::PostEffectController::IsMaskOn(_needFirstEndEffectMasks, bit) && effect) {
      // The values are written before the end because EndOnce gives up one reference, and the
      // effect may live on through another.
      WriteTo(record, effect);
      EndOnce(effect);
    }
  }
}

void CinemaPostEffectBehaviour::OnCinemaPlayEnd() { _OnReset(); }

// A bit in both masks counts as enabled, and a bit in neither is left as it is. The values are
// ignored here; OnUpdateEffectParams writes them.
void CinemaPostEffectBehaviour::OnChangeEffect(int enableMask, int disableMask, Records /*effectParams*/) {
  if (!_postEffectQueue) return;
  for (int bit = 0; bit < PostEffectBit::Max; ++bit) {
    const Ref<quorvel::PostEffect> effect = Active(bit);
    if (plugins::PostEffectController::IsMaskOn(enableMask, bit)) {
      if (effect) continue;
      if (const Ref<quorvel::PostEffect> begun = Begin(_GetClientEffectMaterial(bit))) {
        _startingEffectList.push_back(begun);
      }
    } else if (plugins::PostEffectController::IsMaskOn(disableMask, bit) && effect) {
      EndOnce(effect);
    }
  }
}

void CinemaPostEffectBehaviour::OnUpdateEffectParams(int /*enableMask*/, int /*disableMask*/, Records effectParams) {
  if (!_postEffectQueue) return;
  // The list is indexed by bit and may be short: with 3 records, only bits 0 to 2 are updated.
  // Effects that are off are skipped, not started.
  for (int bit = 0; bit < PostEffectBit::Max && static_cast<size_t>(bit) < effectParams.size(); ++bit) {
    if (const Ref<quorvel::PostEffect> effect = Active(bit)) WriteTo(effectParams[static_cast<size_t>(bit)], effect);
  }
}

void CinemaPostEffectBehaviour::_OnReset() {
  // Runs from both OnCinemaPlayEnd and Destroy. The list and the cache are empty after the first
  // run, so a second one in a row finds nothing to do.
  if (!_controller || !_postEffectQueue) return;
  if (_cachedEffectParams.empty()) {
    // The game's bloom was off at play start: what this handler began is ended, once, so that no effect outlives
    // the cutscene with nobody left to end it.
    for (const Ref<quorvel::PostEffect>& effect : std::exchange(_startingEffectList, {})) {
      _postEffectQueue->EndEffect(effect);
    }
    return;
  }
  for (int bit = 0; bit < PostEffectBit::Max; ++bit) {
    const std::string name(_GetClientEffectMaterial(bit));
    Ref<quorvel::PostEffect> effect = Active(bit);
    if (const Ref<Record>* captured = _cachedEffectParams.Find(name)) {
      // The game's own effect stays on, even when this handler began it again during play.
      if (effect) {
        // Taken off the list without an end, so that the loop over surplus effects below does not
        // stop the game's bloom.
        std::erase(_startingEffectList, effect);
      } else {
        effect = _postEffectQueue->BeginEffect(name, name);
      }
      WriteTo(*captured, effect);
    } else if (effect) {
      EndOnce(effect);
    }
  }
  // Comes after the loop because captured points into this map. The next play captures afresh.
  _cachedEffectParams = {};
  const std::string owner = _controller->GetSceneObject() ? _controller->GetSceneObject()->Name() : std::string();
  // The list is emptied, so that a later play and reset cannot end the same effects once more.
  for (const Ref<quorvel::PostEffect>& effect : std::exchange(_startingEffectList, {})) {
    // The message has always shown a literal 0 where the effect's name was meant; log readers match it so.
    Console::Warning::WriteLine("surplus post effect[0] in cinema actor[{0}]", owner);
    _postEffectQueue->EndEffect(effect);
  }
}

void CinemaPostEffectBehaviour::Destroy() {
  // Goes first, as it needs the queue and the controller that are cleared next. With the queue
  // gone, later effect callbacks return at once.
  _OnReset();
  _postEffectQueue = nullptr;
  _controller = nullptr;
}

}  // namespace quorvel::cinema::handlers
