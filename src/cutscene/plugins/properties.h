#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/params.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/plugins/typed_nodes.h"
#include "engine/base/lifetime/global.h"

namespace quorvel::cinema::plugins {

/// Makes a member of controller `TC` keyable, with keys of kind `Record`:
///
///     FloatPropertyT<Lamp>::RegisterPlugins({kParamId, kPropertyId, "glow", "Glow"}, &Lamp::glow);
///     ColorPropertyT<Lamp>::RegisterPlugins({kTintId, kTintId, "tint", "Tint"}, &Lamp::Tint, &Lamp::SetTint);
///
/// The code is made once for each kind and controller, however many members there are.
///
/// With `kCarriesBetween`, each key also hands its between flag to the member (see `BetweenPropertyT`).
template <class Record, class TC, auto kValue = &Record::mVal, bool kCarriesBetween = false>
class PropertyT {
 public:
  using TVal = std::remove_cvref_t<decltype(std::declval<Record>().*kValue)>;

  struct Access {
    std::function<TVal(TC&)> GetValue;
    std::function<void(TC&, const TVal&)> SetValue;
    /// With `kCarriesBetween`: the between flag of the key that was applied last, on any track.
    bool IsBetween = false;
  };

  /// The run-time track of a member whose key records are `TParamData`: `Record`, or a fixed-id `KeyRecord` of it
  /// when the member's records are types of its own.
  template <class TParamData = Record>
  class Node;

  /// `TTrackNode` and `TTrackData` name the member's track node and track record when they are types of its own (see
  /// `MemberSpecOf`); by default its records are shared ones under the ids of `spec`.
  template <class TTrackNode = Node<>, class TTrackData = void>
  static void RegisterPlugins(const MemberSpec& spec, decltype(Access::GetValue) get, decltype(Access::SetValue) set) {
    using TParamData = typename TTrackNode::ParamData;
    // One member has one instance however often its family is installed, so its between flag outlives a reinstall.
    // A member that reuses another's id takes that id over in the maker only; the other's descriptor reads on as
    // before.
    std::shared_ptr<Access>& PropInst = Global<Members>().byMember[{spec.PropertyID, spec.PropName}];
    if (!PropInst) PropInst = std::make_shared<Access>();
    PropInst->GetValue = std::move(get);
    PropInst->SetValue = std::move(set);
    std::conditional_t<std::is_same_v<TParamData, Record>, KeyRecord<Record>, TParamData>::Register(spec.ParamID);
    RegisterMember<TTrackData>(
        reflect::TypeOf<TC>(), spec,
        [PropInst = PropInst](Object* component) {
          return reflect::Value(PropInst->GetValue(Require(ComponentAs<TC>(component))));
        },
        [PropInst = PropInst] { return MakeRef<TTrackNode>(PropInst); });
  }

  /// For a member whose records and track node are types of its own; the records carry its ids.
  template <class TTrackNode, class TTrackData>
  static void RegisterPlugins(std::string propName, std::string displayName, decltype(Access::GetValue) get,
                              decltype(Access::SetValue) set) {
    RegisterPlugins<TTrackNode, TTrackData>(
        MemberSpecOf<typename TTrackNode::ParamData, TTrackData>(std::move(propName), std::move(displayName)),
        std::move(get), std::move(set));
  }

  /// For a field, which may be an enumeration.
  template <class Field, class Owner>
  static void RegisterPlugins(const MemberSpec& spec, Field Owner::*field) {
    RegisterPlugins(
        spec, [field](TC& controller) { return static_cast<TVal>(controller.*field); },
        [field](TC& controller, const TVal& value) { controller.*field = static_cast<Field>(value); });
  }

 private:
  struct Members {
    std::map<std::pair<int, std::string>, std::shared_ptr<Access>> byMember;
  };

  /// What has no rule for blending holds the first key's value through the span.
  template <class TParamData>
  class HoldingNode : public BetweenTrackNode<TParamData, TC> {
    void _OnBetween(const TParamData& first, const TParamData& /*second*/, float /*rate*/,
                    TParamData& result) override {
      result.*kValue = first.*kValue;
      result.mIsBetween = first.mIsBetween;
    }
  };
};

template <class Record, class TC, auto kValue, bool kCarriesBetween>
template <class TParamData>
class PropertyT<Record, TC, kValue, kCarriesBetween>::Node final
    : public std::conditional_t<std::is_same_v<TVal, std::string>, TypedTrackNode<TParamData, TC>,
                                HoldingNode<TParamData>> {
  static_assert(std::derived_from<TParamData, Record>);

 public:
  using ParamData = TParamData;
  explicit Node(std::shared_ptr<Access> access) : PropInst(std::move(access)) {}

 private:
  void _GetNodeParam(TParamData& param) override {
    if constexpr (kCarriesBetween) param.mIsBetween = PropInst->IsBetween;
    param.*kValue = PropInst->GetValue(*this->mController);
  }

  void _SetNodeParam(TParamData& param) override {
    if constexpr (kCarriesBetween) PropInst->IsBetween = param.mIsBetween;
    PropInst->SetValue(*this->mController, param.*kValue);
  }

  std::shared_ptr<Access> PropInst;
};

template <class TC>
using BoolPropertyT = PropertyT<BoolParamData, TC>;
template <class TC>
using IntPropertyT = PropertyT<IntParamData, TC>;
template <class TC>
using FloatPropertyT = PropertyT<FloatParamData, TC>;
template <class TC>
using EnumPropertyT = PropertyT<EnumParamData, TC>;
template <class TC>
using StringPropertyT = PropertyT<StringParamData, TC>;
template <class TC>
using ColorPropertyT = PropertyT<ColorParamData, TC>;
template <class TC>
using Vector2PropertyT = PropertyT<Vector2ParamData, TC>;
template <class TC>
using Vector3PropertyT = PropertyT<Vector3ParamData, TC>;
template <class TC>
using VectorPropertyT = PropertyT<VectorParamData, TC>;
template <class TC>
using QuaternionPropertyT = PropertyT<QuaternionParamData, TC>;
/// A property whose keys hand their between flag to the member with the value. The flag is one per member, shared by
/// all its tracks.
template <class Record, class TC, auto kValue = &Record::mVal>
using BetweenPropertyT = PropertyT<Record, TC, kValue, true>;
/// The value of a curve key is its own easing curve. The member and the key each hold their own copy: curves are
/// values here, so that editing a key never changes a member behind its back, and no leaf edits one through the other.
template <class TC>
using CurvePropertyT = BetweenPropertyT<ParamData, TC, &ParamData::mCurve>;

/// How a member that is a struct is read and written. The controller of `GetValue` and `SetElapse` may be null.
template <class TVal, class TC>
struct StructAccess {
  /// False, with the value left alone, when it cannot be read.
  std::function<bool(TC*, TVal&)> GetValue;
  std::function<void(TC&, const TVal&)> SetValue;
  /// Optional: each frame, with the seconds since the key took effect.
  std::function<void(TC*, float, const TVal&)> SetElapse;
};

/// Applies each key as a step. To blend, derive from the form with `BetweenTrackNode` and override `_OnBetween`.
template <class TVal, class TC, template <class, class> class Base = TypedTrackNode>
class StructTrackNode : public Base<ValueTypeParamData<TVal>, TC> {
 public:
  using Record = ValueTypeParamData<TVal>;
  explicit StructTrackNode(std::shared_ptr<const StructAccess<TVal, TC>> access) : PropInst(std::move(access)) {}

 protected:
  void _GetNodeParam(Record& param) override { PropInst->GetValue(this->mController.Get(), param.value); }
  void _SetNodeParam(Record& param) override { PropInst->SetValue(*this->mController, param.value); }
  void _SetNodeElapse(float elapseSecond, Record& param) override {
    if (PropInst->SetElapse) PropInst->SetElapse(this->mController.Get(), elapseSecond, param.value);
  }

 private:
  /// The member's one reader and writer, shared with its descriptor.
  std::shared_ptr<const StructAccess<TVal, TC>> PropInst;
};

/// How the descriptor of a struct member inspects it.
enum class StructInspection {
  /// Starts from the value it read last and answers that when it cannot read; an object of another class is a bad
  /// cast.
  kKeepsLast,
  /// Starts from the struct's default each time and answers none when it cannot read, also for an object of another
  /// class.
  kFromDefault,
};

/// Makes a struct member keyable. Inspection starts from the value it read last, and answers that when it cannot read.
template <class TVal, class TC, class TTrackNode = StructTrackNode<TVal, TC>>
struct ValueTypePropertyT {
  static void RegisterPlugins(const MemberSpec& spec, const StructAccess<TVal, TC>& access) {
    Register(spec, std::make_shared<const StructAccess<TVal, TC>>(access), StructInspection::kKeepsLast);
  }

  /// Registers the member's key record, its descriptor, which inspects as `inspection` says, its track record and its
  /// node.
  static void Register(const MemberSpec& spec, std::shared_ptr<const StructAccess<TVal, TC>> PropInst,
                       StructInspection inspection) {
    KeyRecord<ValueTypeParamData<TVal>>::Register(spec.ParamID);
    RegisterMember(reflect::TypeOf<TC>(), spec, Reader(PropInst, inspection),
                   [PropInst] { return MakeRef<TTrackNode>(PropInst); });
  }

 private:
  static MemberReader Reader(std::shared_ptr<const StructAccess<TVal, TC>> access, StructInspection inspection) {
    const bool keepsLast = inspection == StructInspection::kKeepsLast;
    return [access = std::move(access), keepsLast, last = std::optional<TVal>()](Object* component) mutable {
      TVal value = keepsLast ? last.value_or(TVal()) : TVal();
      TC* const controller = keepsLast ? ComponentAs<TC>(component) : Ref<Object>(component).As<TC>().Get();
      const bool isRead = access->GetValue(controller, value);
      if (isRead) last = value;
      if (keepsLast) return last ? reflect::Value(*last) : reflect::Value();
      return isRead ? reflect::Value(std::move(value)) : reflect::Value();
    };
  }
};

/// A sub-plug-in that is one struct member. `TPlugin` is the sub-plug-in itself; its one instance, `PluginInst`,
/// answers the member's ids and names and reads and writes the member for its descriptor and its nodes:
///
///     struct BellTone final : CinemaPluginT<Tone, Bell, BellTone> {
///       MemberSpec Spec() const override { return {kToneParam, kToneProperty, "Tone", "音色"}; }
///       bool GetValue(Bell* bell, Tone& tone) const override { return bell && bell->TryGetTone(tone); }
///       void SetValue(Bell& bell, const Tone& tone) const override { bell.SetTone(tone); }
///     };
///
/// Unlike `ValueTypePropertyT`, inspection reads into the struct's default each time, and answers none when it cannot
/// read, also for an object that is not a `TController`.
template <class TVal, class TController, class TPlugin, class TTrackNode = StructTrackNode<TVal, TController>>
class CinemaPluginT : public ICinemaPlugin {
 public:
  /// Made on first use and kept for the process; the object that installs the member is another.
  static const TPlugin& PluginInst() {
    static const TPlugin plugin;
    return plugin;
  }

  /// The member's ids and names.
  virtual MemberSpec Spec() const = 0;
  /// False, with `value` left alone, when it cannot be read; `controller` may be null.
  virtual bool GetValue(TController* controller, TVal& value) const = 0;
  virtual void SetValue(TController& controller, const TVal& value) const = 0;
  /// Each frame, with the seconds since the key took effect; `controller` may be null.
  virtual void SetElapse(TController* /*controller*/, float /*elapseSecond*/, const TVal& /*value*/) const {}

  void Install() override {
    const TPlugin& plugin = PluginInst();
    const auto access = std::make_shared<const StructAccess<TVal, TController>>(StructAccess<TVal, TController>{
        [&plugin](TController* controller, TVal& value) { return plugin.GetValue(controller, value); },
        [&plugin](TController& controller, const TVal& value) { plugin.SetValue(controller, value); },
        [&plugin](TController* controller, float elapseSecond, const TVal& value) {
          plugin.SetElapse(controller, elapseSecond, value);
        }});
    ValueTypePropertyT<TVal, TController, TTrackNode>::Register(plugin.Spec(), access, StructInspection::kFromDefault);
  }
};

/// A one-shot member: a key reaches the controller only on its own first frame, and never while the cutscene is
/// paused. The key stores the fields of `TParam`:
///
///     EventPropertyT<Bell::Ring, Bell>::RegisterPlugins({kRingParam, kRingProperty, "Ring", "敲钟"}, &Bell::Ring,
///                                                       &Bell::SetRing);
///
/// With `kOneShot` false, every key and blended value that the track hands over while not paused is applied; a `TParam`
/// with `static TParam Between(const TParam&, const TParam&, float rate)` then blends between keys.
template <KeyEvent TParam, class TC, bool kOneShot = true>
class EventPropertyT {
 public:
  using Record = EnableParamData<TParam>;
  struct Access {
    std::function<TParam(TC&)> GetValue;
    std::function<void(TC&, const TParam&)> SetValue;
  };

  /// The run-time track of a member whose key records are `TParamData`: `Record`, or a fixed-id `KeyRecord` of it
  /// when the member's records are types of its own.
  template <class TParamData = Record>
  class Node;

  /// `TTrackNode` and `TTrackData` name the member's track node and track record when they are types of its own (see
  /// `MemberSpecOf`); by default its records are shared ones under the ids of `spec`.
  template <class TTrackNode = Node<>, class TTrackData = void>
  static void RegisterPlugins(const MemberSpec& spec, decltype(Access::GetValue) get, decltype(Access::SetValue) set) {
    using TParamData = typename TTrackNode::ParamData;
    const auto PropInst = std::make_shared<Access>(Access{std::move(get), std::move(set)});
    std::conditional_t<std::is_same_v<TParamData, Record>, KeyRecord<Record>, TParamData>::Register(spec.ParamID);
    RegisterMember<TTrackData>(
        reflect::TypeOf<TC>(), spec,
        [PropInst](Object* component) {
          // An object of another class is no controller of the member: it answers none, as no object does.
          const TC* controller = Ref<Object>(component).As<TC>().Get();
          return controller ? reflect::Value(PropInst->GetValue(const_cast<TC&>(*controller))) : reflect::Value();
        },
        [PropInst] { return MakeRef<TTrackNode>(PropInst); });
  }

  template <class TTrackNode = Node<>, class TTrackData = void, class Getter, class Setter>
  requires std::is_member_function_pointer_v<Getter>
  static void RegisterPlugins(const MemberSpec& spec, Getter get, Setter set) {
    RegisterPlugins<TTrackNode, TTrackData>(
        spec, [get](TC& controller) { return TParam((controller.*get)()); },
        [set](TC& controller, const TParam& value) { (controller.*set)(value); });
  }

  /// For a member whose records and track node are types of its own; the records carry its ids.
  template <class TTrackNode, class TTrackData, class Getter, class Setter>
  static void RegisterPlugins(std::string propName, std::string displayName, Getter get, Setter set) {
    RegisterPlugins<TTrackNode, TTrackData>(
        MemberSpecOf<typename TTrackNode::ParamData, TTrackData>(std::move(propName), std::move(displayName)), get,
        set);
  }

 private:
  using Fields = std::remove_cvref_t<decltype(EventFields(std::declval<TParam&>()))>;
  static constexpr bool kBlends = requires(const Fields& value) { Fields::Between(value, value, 0.0f); };

  /// A shared event is blended in place, so that what holds it sees the blend.
  template <class TParamData>
  class BlendingNode : public BetweenTrackNode<TParamData, TC> {
    void _OnBetween(const TParamData& first, const TParamData& second, float rate, TParamData& result) override {
      EventFields(result.param) = Fields::Between(EventFields(first.param), EventFields(second.param), Clamp01(rate));
    }
  };
};

template <KeyEvent TParam, class TC, bool kOneShot>
template <class TParamData>
class EventPropertyT<TParam, TC, kOneShot>::Node
    : public std::conditional_t<!kOneShot && kBlends, BlendingNode<TParamData>, TypedTrackNode<TParamData, TC>> {
  static_assert(std::derived_from<TParamData, Record>);

 public:
  using ParamData = TParamData;
  explicit Node(std::shared_ptr<Access> access) : PropInst(std::move(access)) {}

 private:
  void _GetNodeParam(TParamData& param) override { param.param = PropInst->GetValue(*this->mController); }
  void _SetNodeParam(TParamData& param) override {
    const Ref<CinemaUnit> unit = this->mCinemaUnit.Lock();
    if (!unit || unit->isPause()) return;
    const Ref<KeyFrameNode> key = this->getKeyFrameNode(unit->frame());
    if (!kOneShot || (key && key->beginIdx() == unit->frame())) PropInst->SetValue(*this->mController, param.param);
  }

  std::shared_ptr<Access> PropInst;
};

}  // namespace quorvel::cinema::plugins
