#include "engine/script/calls.h"

#include <array>
#include <cstring>
#include <tuple>

#include "engine/base/lifetime/global.h"
#include "engine/base/math/numeric.h"
#include "engine/script/classes.h"
#include "engine/script/script_hooks.h"
#include "engine/script/wide_integer.h"

namespace quorvel::script {
namespace {

using reflect::Parameter;
using reflect::Passing;
using reflect::Scratch;
using reflect::Signature;

bool IsOut(const Parameter& parameter) {
  return parameter.passing == Passing::Reference && parameter.type->kind != Kind::Class;
}

[[gnu::noinline]] void ReportTo(const ScriptHooks* hooks, Lua lua, const BoundMember& bound,
                                ScriptHooks::Plain ScriptHooks::*plain, ScriptHooks::Named ScriptHooks::*named) {
  if (hooks->*plain) (hooks->*plain)(lua.machine.Owner());
  if (hooks->*named) (hooks->*named).Raise(lua.machine.Owner(), bound.type->Name(), bound.name);
}

/// Most runs set no hooks, so only their absence is looked at in line.
[[gnu::always_inline]] inline void Report(Lua lua, const BoundMember& bound, ScriptHooks::Plain ScriptHooks::*plain,
                                          ScriptHooks::Named ScriptHooks::*named) {
  if (const ScriptHooks* hooks = ExistingGlobal<ScriptHooks>()) ReportTo(hooks, lua, bound, plain, named);
}

const Box& SelfBox(Lua lua, const BoundMember& bound) {
  const Box* box = BoxAt(lua, 1);
  if (!box) Fail<CastFailure>("expected {}, got {}; call a method with ':'", bound.type->Name(), Describe(lua, 1));
  return *box;
}

void* CastSelf(const View& self, const TypeInfo& receiver) {
  void* address = self.AddressAs(receiver);
  if (!address) Fail<CastFailure>("expected {}, got {}", receiver.Name(), self.ActualType().Name());
  return address;
}

[[gnu::noinline]] void LearnReceiver(Object& object, const void* table, BoundMember& bound, const TypeInfo& receiver) {
  bound.lastOffset = static_cast<char*>(CastSelf(object, receiver)) - reinterpret_cast<char*>(&object);
  bound.lastTable = table;
  bound.lastReceiver = &receiver;
}

/// Where `object` is seen as `receiver`; an object of the class last called on takes no search.
[[gnu::always_inline]] inline void* ReceiverIn(Object& object, BoundMember& bound, const TypeInfo& receiver) {
  auto* address = reinterpret_cast<char*>(&object);
  const void* table;
  std::memcpy(&table, address, sizeof table);
  if (table != bound.lastTable || &receiver != bound.lastReceiver) LearnReceiver(object, table, bound, receiver);
  return address + bound.lastOffset;
}

void* Receiver(const Box& box, BoundMember& bound, const TypeInfo& receiver) {
  Object* object = box.holds == Box::Holds::Object ? box.share->Get() : nullptr;
  if (!object) return CastSelf(box.Resolve(), receiver);
  return ReceiverIn(*object, bound, receiver);
}

/// The arguments of one call, converted from the stack.
class Arguments {
 public:
  Arguments(Lua lua, const Signature& signature, std::span<const Value> defaults, int first)
      : _lua(lua), _signature(signature), _first(first), _top(lua_gettop(lua)) {
    const int count = static_cast<int>(signature.count);
    if (_top - first >= count || signature.count > reflect::kMaxParameters) CheckSurplus();
    for (int i = 0; i < count; ++i) {
      if (!TakePlain(i)) Take(i, defaults);
    }
  }

  void* const* Addresses() const { return _addresses; }
  Scratch& Temporaries() { return _scratch; }

  int PushOutValues() const {
    if (!_hasOutValues) return 0;
    luaL_checkstack(_lua, static_cast<int>(_signature.count) + LUA_MINSTACK, "results");
    const int before = lua_gettop(_lua);
    for (int i = 0; i < static_cast<int>(_signature.count); ++i) {
      if (IsOut(_signature.parameters[i])) PushOutValue(i);
    }
    return lua_gettop(_lua) - before;
  }

 private:
  union Plain {
    bool flag;
    int32_t integer;
    float single;
    double number;
  };

  void CheckSurplus() const {
    const int count = static_cast<int>(_signature.count);
    if (_signature.count > reflect::kMaxParameters) Fail<RangeFailure>("has too many parameters for scripts");
    for (int index = _first + count; index <= _top; ++index) {
      if (!lua_isnil(_lua, index)) Fail<RangeFailure>("takes {} arguments, got {}", count, _top - _first + 1);
    }
  }

  /// The commonest arguments, without the general machinery.
  bool TakePlain(int i) {
    const Parameter& parameter = _signature.parameters[i];
    if (parameter.passing == Passing::Reference) return false;
    _addresses[i] = &_plain[i];
    if (*parameter.type == TypeOf<bool>()) {
      _plain[i].flag = lua_toboolean(_lua, _first + i);
      return lua_isboolean(_lua, _first + i);
    }
    int isNumber = 0;
    if (*parameter.type == TypeOf<float>()) {
      _plain[i].single = static_cast<float>(lua_tonumberx(_lua, _first + i, &isNumber));
    } else if (*parameter.type == TypeOf<int32_t>()) {
      _plain[i].integer = static_cast<int32_t>(ToInt<int64_t>(lua_tonumberx(_lua, _first + i, &isNumber)));
    } else if (*parameter.type == TypeOf<double>()) {
      _plain[i].number = lua_tonumberx(_lua, _first + i, &isNumber);
    }
    return isNumber;
  }

  void Take(int i, std::span<const Value> defaults) {
    const Parameter& parameter = _signature.parameters[i];
    const int index = _first + i;
    const int firstDefault = static_cast<int>(_signature.count - defaults.size());
    const bool isAbsent = index > _top || (lua_isnil(_lua, index) && !IsNullable(*parameter.type));
    _hasOutValues |= IsOut(parameter);
    try {
      if (isAbsent && i >= firstDefault) {
        _addresses[i] = PrepareArgument(parameter, defaults[i - firstDefault].Content(), _scratch);
      } else if (isAbsent && IsOut(parameter)) {
        _addresses[i] = _scratch.Default(*parameter.type).Address();
      } else if (index > _top) {
        FailMismatch(_lua, index, *parameter.type);
      } else {
        _addresses[i] = Convert(index, *parameter.type, parameter.passing);
      }
    } catch (const Failure& failure) {
      Fail<CastFailure>("argument {}: {}", i + 1, failure.what());
    }
  }

  void* Convert(int index, const TypeInfo& type, Passing passing) {
    if (type == TypeOf<TypeInfo>()) {
      const TypeInfo* named = ClassAt(_lua, index);
      if (!named) Fail<CastFailure>("expected a class, got {}", Describe(_lua, index));
      return const_cast<TypeInfo*>(named);
    }
    const Box* box = BoxAt(_lua, index);
    if (type.kind == Kind::Pointer && !lua_isnil(_lua, index) && !(box && box->holds == Box::Holds::Object)) {
      void* pointee = Convert(index, *type.element, Passing::Reference);
      return std::memcpy(_scratch.Reserve(type), &pointee, sizeof pointee);
    }
    if (box && box->type->kind != Kind::Integer && !IsNullable(type)) {
      if (void* address = box->Resolve().AddressAs(type)) {
        // The call may move what a box only looks into, so that is copied unless it is meant to be changed.
        const bool isMeantToChange = passing == Passing::Reference && !box->isConst;
        if (box->IsOwner() || isMeantToChange || !type.IsCopyable()) return address;
        return _scratch.Copy({type, address}).Address();
      }
    }
    if (type.kind == Kind::Class) FailMismatch(_lua, index, type);
    return ReadNew(_lua, index, type, _scratch).Address();
  }

  void PushOutValue(int i) const {
    const TypeInfo& type = *_signature.parameters[i].type;
    const int index = _first + i;
    const Box* box = index <= _top ? BoxAt(_lua, index) : nullptr;
    const bool wasChangedInPlace = box && !box->isConst && box->type->IsA(type) && type.kind != Kind::Integer;
    if (wasChangedInPlace) return lua_pushvalue(_lua, index);
    Push(_lua, {type, _addresses[i]});
    if (type.kind == Kind::List && index <= _top && lua_istable(_lua, index)) Refill(index);
  }

  /// A table given for a list that the function fills gets the items too.
  void Refill(int table) const {
    const int count = static_cast<int>(std::max(lua_objlen(_lua, table), lua_objlen(_lua, -1)));
    for (int item = 1; item <= count; ++item) {
      lua_rawgeti(_lua, -1, item);
      lua_rawseti(_lua, table, item);
    }
  }

  Lua _lua;
  const Signature& _signature;
  int _first;
  int _top;
  bool _hasOutValues = false;
  void* _addresses[reflect::kMaxParameters];
  Plain _plain[reflect::kMaxParameters];
  Scratch _scratch;
};

/// The plain types, as `BoundMember::plainKinds` records them.
enum PlainKind : uint8_t { kNotPlain, kVoid, kBool, kInt32, kFloat, kDouble };

PlainKind PlainKindOf(const Parameter& parameter) {
  if (parameter.passing != Passing::Copy) return kNotPlain;
  const TypeInfo& type = *parameter.type;
  if (type.kind == Kind::Void) return kVoid;
  if (type == TypeOf<bool>()) return kBool;
  if (type == TypeOf<int32_t>()) return kInt32;
  if (type == TypeOf<float>()) return kFloat;
  if (type == TypeOf<double>()) return kDouble;
  return kNotPlain;
}

BoundMember::Shape ShapeOf(BoundMember& bound) {
  if (bound.overloads.size() != 1) return BoundMember::Shape::General;
  const Member& method = *bound.overloads[0];
  const reflect::Function& function = method.function;
  if (method.isStatic || !function || !function.receiver) return BoundMember::Shape::General;
  const Signature& signature = *function.signature;
  if (signature.count > BoundMember::kMostPlainParameters) return BoundMember::Shape::General;
  for (size_t i = 0; i < signature.count; ++i) {
    bound.plainKinds[i] = PlainKindOf(signature.parameters[i]);
    if (bound.plainKinds[i] == kNotPlain || bound.plainKinds[i] == kVoid) return BoundMember::Shape::General;
  }
  bound.plainKinds[signature.count] = PlainKindOf(signature.result);
  return bound.plainKinds[signature.count] == kNotPlain ? BoundMember::Shape::General : BoundMember::Shape::Plain;
}

/// Calls a plain method with exactly its arguments, of exactly its types, on a live object; answers how many results
/// it pushed, or -1 when the call is not one of those. Nothing has been read or changed then, so the general way,
/// which also reports what is wrong, starts afresh.
int CallPlain(Lua lua, BoundMember& bound) {
  const reflect::Function& function = bound.overloads[0]->function;
  const Signature& signature = *function.signature;
  const int count = static_cast<int>(signature.count);
  if (lua_gettop(lua) != count + 1) return -1;
  const Box* box = BoxAt(lua, 1);
  if (!box || box->holds != Box::Holds::Object || !box->share->Get()) return -1;

  union {
    bool flag;
    int32_t integer;
    float single;
    double number;
  } plain[BoundMember::kMostPlainParameters];
  void* addresses[BoundMember::kMostPlainParameters];
  for (int i = 0; i < count; ++i) {
    const int index = i + 2;
    addresses[i] = &plain[i];
    int isNumber = 0;
    switch (bound.plainKinds[i]) {
      case kBool:
        if (!lua_isboolean(lua, index)) return -1;
        plain[i].flag = lua_toboolean(lua, index);
        continue;
      case kInt32:
        plain[i].integer = static_cast<int32_t>(ToInt<int64_t>(lua_tonumberx(lua, index, &isNumber)));
        break;
      case kFloat:
        plain[i].single = static_cast<float>(lua_tonumberx(lua, index, &isNumber));
        break;
      default:
        plain[i].number = lua_tonumberx(lua, index, &isNumber);
        break;
    }
    if (!isNumber) return -1;
  }

  void* self = Receiver(*box, bound, *function.receiver);
  switch (bound.plainKinds[count]) {
    case kVoid:
      signature.thunk(function.code, self, addresses, nullptr);
      return 0;
    case kBool: {
      bool result;
      signature.thunk(function.code, self, addresses, &result);
      lua_pushboolean(lua, result);
      return 1;
    }
    case kInt32: {
      int32_t result;
      signature.thunk(function.code, self, addresses, &result);
      PushInteger(lua, Wide{int64_t{result}});
      return 1;
    }
    case kFloat: {
      float result;
      signature.thunk(function.code, self, addresses, &result);
      lua_pushnumber(lua, result);
      return 1;
    }
    default: {
      double result;
      signature.thunk(function.code, self, addresses, &result);
      lua_pushnumber(lua, result);
      return 1;
    }
  }
}

/// The C++ type of each plain kind that a generated call takes or gives.
template <PlainKind Kind>
using PlainType = std::tuple_element_t<Kind - kVoid, std::tuple<void, bool, int32_t, float, double>>;

/// Reads the argument at `index` as `T`; false when it is not one.
template <class T>
bool ReadPlain(Lua lua, int index, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    value = lua_toboolean(lua, index);
    return lua_isboolean(lua, index);
  } else {
    int isNumber = 0;
    const lua_Number number = lua_tonumberx(lua, index, &isNumber);
    if constexpr (std::is_same_v<T, int32_t>) {
      value = static_cast<int32_t>(ToInt<int64_t>(number));
    } else {
      value = static_cast<T>(number);
    }
    return isNumber;
  }
}

template <class T>
void PushPlain(Lua lua, T value) {
  if constexpr (std::is_same_v<T, bool>) {
    lua_pushboolean(lua, value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    PushInteger(lua, Wide{int64_t{value}});
  } else {
    lua_pushnumber(lua, value);
  }
}

/// The live object whose box is at index 1, or null for anything else. A box recognised once is known by its address
/// until Lua collects it, and needs no second look at its size and its tag.
[[gnu::always_inline]] inline Object* SelfObject(Lua lua) {
  const auto* box = static_cast<const Box*>(lua_touserdata(lua, 1));
  if (!lua.machine.IsKnownBox(box)) {
    box = BoxAt(lua, 1);
    if (!box || box->holds != Box::Holds::Object) return nullptr;
    lua.machine.KnowBox(box);
  }
  return box->share->Get();
}

/// The Lua function for a method of exactly this signature, made at compile time: the arguments are read as their own
/// types and the method is called straight through its pointer. A call that does not fit takes the general way,
/// which has read nothing from what was tried here and reports what is wrong.
template <class Result, class... Args>
int CallGenerated(lua_State* thread) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    auto& bound = *static_cast<BoundMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
    const Lua lua{*bound.machine, thread};
    if (lua_gettop(lua) != static_cast<int>(sizeof...(Args)) + 1) return EnterBound<CallMember>(thread);
    Object* object = SelfObject(lua);
    if (!object) return EnterBound<CallMember>(thread);
    [[maybe_unused]] std::tuple<Args...> arguments;
    if (!(ReadPlain(lua, static_cast<int>(I) + 2, std::get<I>(arguments)) && ...)) {
      return EnterBound<CallMember>(thread);
    }

    try {
      const Machine::Level level(lua);
      Report(lua, bound, &ScriptHooks::onCallFunction, &ScriptHooks::onCallFunctionWithCalssName);
      Result (reflect::detail::Receiver::*method)(Args...);
      std::memcpy(&method, bound.direct.code, sizeof method);
      auto* self = static_cast<reflect::detail::Receiver*>(ReceiverIn(*object, bound, *bound.direct.receiver));
      if constexpr (std::is_void_v<Result>) {
        (self->*method)(std::get<I>(arguments)...);
        return 0;
      } else {
        PushPlain(lua, (self->*method)(std::get<I>(arguments)...));
        return 1;
      }
    } catch (const std::exception& failure) {
      lua.machine.NoteFailure(failure, &bound);
    }
    return lua.machine.Raise(thread);
  }
  (std::index_sequence_for<Args...>{});
}

/// A generated call with the signature a member function of its types is described with.
struct Generated {
  lua_CFunction call;
  const Signature* signature;
};

template <class Result, class... Args>
constexpr Generated kGenerated{&CallGenerated<Result, Args...>,
                               &reflect::detail::CallerOf<reflect::detail::Form::Method, Result, Args...>::kSignature};

/// The generated calls, for every result and up to two parameters, indexed by their kinds counted from `kVoid` for
/// the result and from `kBool` for each parameter.
inline constexpr size_t kResultKinds = kDouble - kVoid + 1;
inline constexpr size_t kParameterKinds = kDouble - kBool + 1;

template <size_t Kind>
using ResultOf = PlainType<PlainKind(kVoid + Kind)>;
template <size_t Kind>
using ParameterOf = PlainType<PlainKind(kBool + Kind)>;

template <size_t... C>
constexpr std::array<Generated, sizeof...(C)> GeneratedWithNone(std::index_sequence<C...>) {
  return {kGenerated<ResultOf<C>>...};
}
template <size_t... C>
constexpr std::array<Generated, sizeof...(C)> GeneratedWithOne(std::index_sequence<C...>) {
  return {kGenerated<ResultOf<C / kParameterKinds>, ParameterOf<C % kParameterKinds>>...};
}
template <size_t... C>
constexpr std::array<Generated, sizeof...(C)> GeneratedWithTwo(std::index_sequence<C...>) {
  return {kGenerated<ResultOf<C / (kParameterKinds * kParameterKinds)>,
                     ParameterOf<C / kParameterKinds % kParameterKinds>, ParameterOf<C % kParameterKinds>>...};
}

/// The generated call for a member function of a plain signature, or null when there is none. One that takes its
/// object first, or more parameters, goes the plain way.
lua_CFunction GeneratedCall(const BoundMember& bound) {
  static constexpr auto kNone = GeneratedWithNone(std::make_index_sequence<kResultKinds>{});
  static constexpr auto kOne = GeneratedWithOne(std::make_index_sequence<kResultKinds * kParameterKinds>{});
  static constexpr auto kTwo =
      GeneratedWithTwo(std::make_index_sequence<kResultKinds * kParameterKinds * kParameterKinds>{});
  if (bound.shape != BoundMember::Shape::Plain) return nullptr;
  const Signature* signature = bound.overloads[0]->function.signature;
  const uint8_t* kinds = bound.plainKinds;
  const size_t result = kinds[signature->count] - kVoid;
  const Generated* generated = nullptr;
  if (signature->count == 0) {
    generated = &kNone[result];
  } else if (signature->count == 1) {
    generated = &kOne[result * kParameterKinds + kinds[0] - kBool];
  } else if (signature->count == 2) {
    generated = &kTwo[(result * kParameterKinds + kinds[0] - kBool) * kParameterKinds + kinds[1] - kBool];
  }
  return generated && generated->signature == signature ? generated->call : nullptr;
}

/// The result's own type, or what it points to.
const TypeInfo& Referred(const Parameter& result) {
  return result.type->kind == Kind::Pointer ? *result.type->element : *result.type;
}

bool IsReferring(const Parameter& result) {
  return result.passing != Passing::Copy || result.type->kind == Kind::Pointer;
}

/// Calls, and pushes the result if there is one.
int CallAndPush(Lua lua, const Signature& signature, const void* code, void* self, void* const* arguments,
                Scratch& scratch, const Route* route) {
  const TypeInfo& type = *signature.result.type;
  const bool isByValue = signature.result.passing == Passing::Copy;
  if (type.kind == Kind::Void) {
    signature.thunk(code, self, arguments, nullptr);
    return 0;
  }
  if (isByValue && type == TypeOf<float>()) {
    float result;
    signature.thunk(code, self, arguments, &result);
    lua_pushnumber(lua, result);
  } else if (isByValue && type.kind == Kind::Struct && !type.IsCopyable()) {
    auto call = [&](void* at) { signature.thunk(code, self, arguments, at); };
    PushOwned(lua,
              Value::Constructed(type, &call, [](void* made, void* at) { (*static_cast<decltype(call)*>(made))(at); }));
  } else {
    Push(lua, CallThunk(signature, code, self, arguments, scratch), route);
  }
  return 1;
}

Route RouteTo(const Member& member) {
  const bool isConst =
      member.function ? member.function.signature->result.passing == Passing::ConstReference : member.isConst;
  return {.step = Box::Holds::Member, .parent = member.isStatic ? 0 : 1, .isConst = isConst, .member = &member};
}

/// Each step of distance in a type outweighs any number of parameters left to their defaults.
int OverloadCost(Lua lua, const Member& method) {
  const auto parameters = method.function.Parameters();
  const int first = method.isStatic ? 1 : 2;
  const int count = static_cast<int>(parameters.size());
  const int firstDefault = count - static_cast<int>(method.defaults.size());
  const int top = lua_gettop(lua);
  if (!method.isStatic && (!BoxAt(lua, 1) || MatchCost(lua, 1, *method.function.receiver) >= kNoMatch)) return kNoMatch;

  int cost = 0;
  for (int i = 0; i < count || first + i <= top; ++i) {
    const bool mayBeAbsent = i >= firstDefault || IsOut(parameters[i]);
    if (first + i > top) {
      cost += mayBeAbsent ? 1 : kNoMatch;
    } else if (mayBeAbsent && lua_isnil(lua, first + i)) {
      cost += i < count ? 64 : 1024;
    } else {
      cost += i < count ? 64 * std::min(MatchCost(lua, first + i, *parameters[i].type), kNoMatch / 64) : kNoMatch;
    }
    if (cost >= kNoMatch) return kNoMatch;
  }
  return cost;
}

const Member* BestOverload(Lua lua, const BoundMember& bound) {
  const Member* best = nullptr;
  int lowest = kNoMatch;
  for (const Member* overload : bound.overloads) {
    const int cost = OverloadCost(lua, *overload);
    if (cost >= lowest) continue;
    best = overload;
    lowest = cost;
    if (cost == 0) break;
  }
  return best;
}

const Member& ChooseOverload(Lua lua, const BoundMember& bound) {
  if (const Member* best = BestOverload(lua, bound)) return *best;
  std::string given;
  for (int index = 1; index <= lua_gettop(lua); ++index) given += (index > 1 ? ", " : "") + Describe(lua, index);
  Fail<CastFailure>("no overload takes ({})", given);
}

}  // namespace

bool HasFittingOverload(Lua lua, const BoundMember& bound) { return BestOverload(lua, bound) != nullptr; }

lua_CFunction MethodCall(BoundMember& bound) {
  if (bound.shape == BoundMember::Shape::Unknown) bound.shape = ShapeOf(bound);
  const lua_CFunction generated = GeneratedCall(bound);
  if (!generated) return &EnterBound<CallMember>;
  bound.direct = bound.overloads[0]->function;
  return generated;
}

int CallMember(Lua lua, BoundMember& bound) {
  Report(lua, bound, &ScriptHooks::onCallFunction, &ScriptHooks::onCallFunctionWithCalssName);
  if (bound.shape == BoundMember::Shape::Unknown) bound.shape = ShapeOf(bound);
  if (bound.shape == BoundMember::Shape::Plain) {
    if (const int results = CallPlain(lua, bound); results >= 0) return results;
  }
  const Member& method = bound.overloads.size() == 1 ? *bound.overloads[0] : ChooseOverload(lua, bound);
  const reflect::Function& function = method.function;
  const Signature& signature = *function.signature;
  const Box* box = method.isStatic ? nullptr : &SelfBox(lua, bound);

  Arguments arguments(lua, signature, method.defaults, box ? 2 : 1);
  void* self = box ? Receiver(*box, bound, *function.receiver) : nullptr;
  // What cannot be copied, such as an event or a service, is reached by calling its accessor again.
  const TypeInfo& referred = Referred(signature.result);
  if (signature.count == 0 && IsReferring(signature.result) &&
      (!referred.IsCopyable() || referred.kind == Kind::Event)) {
    const Route route = RouteTo(method);
    return CallAndPush(lua, signature, function.code, self, nullptr, arguments.Temporaries(), &route);
  }
  const int results =
      CallAndPush(lua, signature, function.code, self, arguments.Addresses(), arguments.Temporaries(), nullptr);
  return results + arguments.PushOutValues();
}

int GetMember(Lua lua, BoundMember& bound) {
  Report(lua, bound, &ScriptHooks::onCallPropertyGet, &ScriptHooks::onCallPropertyGetWithCalssName);
  const Member& member = *bound.overloads[0];
  if (member.Has(reflect::kWriteOnly)) Fail<CastFailure>("{} can only be written", member.name);
  const Route route = RouteTo(member);
  const reflect::Function& getter = member.function;
  const TypeInfo* receiver = getter ? getter.receiver : member.holder;
  void* self = receiver ? Receiver(SelfBox(lua, bound), bound, *receiver) : nullptr;
  if (!getter) {
    Push(lua, {*member.type, self ? static_cast<char*>(self) + member.offset : member.address}, &route);
    return 1;
  }
  Scratch scratch;
  const bool isLive = IsReferring(getter.signature->result);
  return CallAndPush(lua, *getter.signature, getter.code, self, nullptr, scratch, isLive ? &route : nullptr);
}

int SetMember(Lua lua, BoundMember& bound) {
  Report(lua, bound, &ScriptHooks::onCallPropertySet, &ScriptHooks::onCallPropertySetWithCalssName);
  const Member& member = *bound.overloads[0];
  if (!IsAssignable(member)) Fail<CastFailure>("cannot be assigned");
  lua_settop(lua, 2);
  AssignMember(lua, 2, member, member.isStatic ? View() : SelfBox(lua, bound).ResolveForWriting());
  return 0;
}

bool IsAssignable(const Member& member) {
  if (!member.IsWritable() || member.Has(reflect::kReadOnly | reflect::kHidden)) return false;
  // Nothing would keep alive what a raw pointer is pointed at.
  return member.setter || member.type->kind != Kind::Pointer || *member.type->element == TypeOf<TypeInfo>();
}

void AssignMember(Lua lua, int index, const Member& member, const View& self) {
  const TypeInfo& type = member.setter ? *member.setter.Parameters()[0].type : *member.type;
  if (type.kind == Kind::Class) {
    const Box* box = BoxAt(lua, index);
    const TypeInfo* named = ClassAt(lua, index);
    if (!box && !named) FailMismatch(lua, index, type);
    return member.Write(self, box ? box->Resolve() : reflect::ViewOf(*named));
  }
  Scratch scratch;
  member.Write(self, ReadNew(lua, index, type, scratch));
}

int CallDelegate(Lua lua) {
  const Box& box = RequireBox(lua, 1, Kind::Callback, Kind::Event);
  const Signature& signature = *box.type->call->signature;
  Arguments arguments(lua, signature, {}, 2);
  const int results = CallAndPush(lua, signature, nullptr, box.Resolve().Address(), arguments.Addresses(),
                                  arguments.Temporaries(), nullptr);
  return results + arguments.PushOutValues();
}

}  // namespace quorvel::script
