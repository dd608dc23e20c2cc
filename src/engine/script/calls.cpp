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

using reflect::DirectKind;
using reflect::DirectResult;
using reflect::DirectSlot;

/// The C++ type of each kind of number or flag, and of none, that a generated call takes or gives, and last the text
/// that it only takes, a view of Lua's string.
template <DirectKind Kind>
using PlainType = std::tuple_element_t<static_cast<size_t>(Kind) - static_cast<size_t>(DirectKind::Void),
                                       std::tuple<void, bool, int32_t, float, double, std::string_view>>;

/// Reads the argument at `index` as `T`; false when it is not one.
template <class T>
bool ReadPlain(Lua lua, int index, T& value) {
  if constexpr (std::is_same_v<T, std::string_view>) {
    if (lua_type(lua, index) != LUA_TSTRING) return false;
    size_t size = 0;
    const char* text = lua_tolstring(lua, index, &size);
    value = {text, size};
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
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

/// The live object whose box is at `index`, or null for anything else. A box recognised once is known by its address
/// until Lua collects it, and needs no second look at its size and its tag.
[[gnu::always_inline]] inline Object* ObjectAt(Lua lua, int index) {
  const auto* box = static_cast<const Box*>(lua_touserdata(lua, index));
  if (!lua.machine.IsKnownBox(box)) {
    box = BoxAt(lua, index);
    if (!box || box->holds != Box::Holds::Object) return nullptr;
    lua.machine.KnowBox(box);
  }
  return box->share->Get();
}

[[gnu::always_inline]] inline Object* SelfObject(Lua lua) { return ObjectAt(lua, 1); }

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

constexpr size_t Power(size_t base, size_t exponent) { return exponent == 0 ? 1 : base * Power(base, exponent - 1); }

/// A generated call with the signature a member function of its types is described with.
struct Generated {
  lua_CFunction call;
  const Signature* signature;
};

template <class Result, class... Args>
constexpr Generated kGenerated{&CallGenerated<Result, Args...>,
                               &reflect::detail::CallerOf<reflect::detail::Form::Method, Result, Args...>::kSignature};

/// The generated calls, for every result that is a number, a flag or none, and up to two parameters that are numbers,
/// flags or views of texts, or three numbers or flags, indexed by their kinds counted from `Void` for the result and
/// from `Bool` for each parameter, a view of a text last.
inline constexpr size_t kResultKinds =
    static_cast<size_t>(DirectKind::Double) - static_cast<size_t>(DirectKind::Void) + 1;
inline constexpr size_t kParameterKinds =
    static_cast<size_t>(DirectKind::Text) - static_cast<size_t>(DirectKind::Bool) + 1;
/// How many kinds a parameter of a call of `count` parameters may be of: three take no text, as each kind more makes
/// a few hundred calls more.
constexpr size_t KindsOfParameters(size_t count) { return count < 3 ? kParameterKinds : kParameterKinds - 1; }

template <size_t Kind>
using ResultOf = PlainType<DirectKind(static_cast<size_t>(DirectKind::Void) + Kind)>;
template <size_t Kind>
using ParameterOf = PlainType<DirectKind(static_cast<size_t>(DirectKind::Bool) + Kind)>;

/// Generated call `C` of those of `Count` parameters: its result's kind, then each parameter's, first to last, are its
/// digits in the base of how many kinds its parameters may be of.
template <size_t Count, size_t C>
constexpr Generated GeneratedAt() {
  constexpr size_t kBase = KindsOfParameters(Count);
  constexpr size_t kResult = C / Power(kBase, Count);
  constexpr auto digit = [](size_t place) { return C / Power(kBase, place) % kBase; };
  if constexpr (Count == 0) {
    return kGenerated<ResultOf<kResult>>;
  } else if constexpr (Count == 1) {
    return kGenerated<ResultOf<kResult>, ParameterOf<digit(0)>>;
  } else if constexpr (Count == 2) {
    return kGenerated<ResultOf<kResult>, ParameterOf<digit(1)>, ParameterOf<digit(0)>>;
  } else {
    return kGenerated<ResultOf<kResult>, ParameterOf<digit(2)>, ParameterOf<digit(1)>, ParameterOf<digit(0)>>;
  }
}

template <size_t Count, size_t... C>
constexpr std::array<Generated, sizeof...(C)> GeneratedWith(std::index_sequence<C...>) {
  return {GeneratedAt<Count, C>()...};
}

template <size_t Count>
constexpr auto kGeneratedWith =
    GeneratedWith<Count>(std::make_index_sequence<kResultKinds * Power(KindsOfParameters(Count), Count)>{});

bool IsNumberOrFlag(DirectKind kind) { return kind >= DirectKind::Bool && kind <= DirectKind::Double; }

/// The call generated in this file for a member function of up to two numbers, flags or views of texts, or of three
/// numbers or flags, or null when there is none.
lua_CFunction GeneratedCall(const Signature& signature) {
  const DirectKind* kinds = signature.directKinds;
  if (signature.count > 3 || (kinds[0] != DirectKind::Void && !IsNumberOrFlag(kinds[0]))) return nullptr;
  const size_t base = KindsOfParameters(signature.count);
  size_t index = static_cast<size_t>(kinds[0]) - static_cast<size_t>(DirectKind::Void);
  for (size_t i = 1; i <= signature.count; ++i) {
    const size_t kind = static_cast<size_t>(kinds[i]) - static_cast<size_t>(DirectKind::Bool);
    if (kinds[i] < DirectKind::Bool || kind >= base) return nullptr;
    index = index * base + kind;
  }
  const std::array<const Generated*, 4> tables{kGeneratedWith<0>.data(), kGeneratedWith<1>.data(),
                                               kGeneratedWith<2>.data(), kGeneratedWith<3>.data()};
  // A text of another type than a view, such as a `std::string`, finds a call of other types here, and so none.
  const Generated& generated = tables[signature.count][index];
  return generated.signature == &signature ? generated.call : nullptr;
}

/// The class whose part an instance argument or result is the address of.
const TypeInfo& InstanceClass(const TypeInfo& type) { return type.kind == Kind::Class ? type : *type.element; }

/// Whether the binding can give or take what the signature's types claim to be instances as objects of described
/// classes: a struct, a list or a class from outside takes the general way.
bool CanCallDirectly(const Signature& signature) {
  if (!signature.direct || signature.count > BoundMember::kMostDirectParameters) return false;
  const auto isObjectClass = [](const TypeInfo& type) {
    return type.kind == Kind::Class && type != TypeOf<TypeInfo>() && type.IsA(TypeOf<Object>());
  };
  for (size_t i = 0; i <= signature.count; ++i) {
    const DirectKind kind = signature.directKinds[i];
    if (kind != DirectKind::Address && kind != DirectKind::Handle) continue;
    const TypeInfo& type = i == 0 ? *signature.result.type : *signature.parameters[i - 1].type;
    const bool isInstance = type.kind == Kind::Class || type.kind == Kind::Pointer || type.kind == Kind::Handle;
    if (!isInstance || !isObjectClass(InstanceClass(type))) return false;
  }
  return true;
}

/// The part of `object` of the class that `seen` was learnt for, or null when it has none. `seen` knows it for the
/// last class of object given.
[[gnu::always_inline]] inline void* PartOf(Object& object, BoundMember::Seen& seen, const TypeInfo& type) {
  auto* address = reinterpret_cast<char*>(&object);
  const void* table;
  std::memcpy(&table, address, sizeof table);
  if (table != seen.table) [[unlikely]] {
    void* part = reflect::View(object).AddressAs(type);
    if (!part) return nullptr;
    seen = {table, static_cast<char*>(part) - address};
  }
  return address + seen.offset;
}

/// What a direct call's argument is to Lua, which is all that the binding's half of the call needs to know: the exact
/// C++ type is the half that the description made for the signature.
enum class Face : uint8_t { Number, Flag, Text, Object };
/// And its result.
enum class Gives : uint8_t { Nothing, Flag, Number, Text, Object };
inline constexpr size_t kFaces = 4;
inline constexpr size_t kGives = 5;

Face FaceOf(DirectKind kind) {
  switch (kind) {
    case DirectKind::Bool:
      return Face::Flag;
    case DirectKind::Text:
      return Face::Text;
    case DirectKind::Address:
    case DirectKind::Handle:
      return Face::Object;
    default:
      return Face::Number;
  }
}

Gives GivesOf(DirectKind kind) {
  switch (kind) {
    case DirectKind::Void:
      return Gives::Nothing;
    case DirectKind::Bool:
      return Gives::Flag;
    case DirectKind::Text:
      return Gives::Text;
    case DirectKind::Address:
    case DirectKind::Handle:
      return Gives::Object;
    default:
      return Gives::Number;
  }
}

/// Reads argument `i` of a direct call from `index`; false when it is not of its kind, or is an object that is gone.
template <Face Kind>
[[gnu::always_inline]] inline bool ReadDirect(Lua lua, BoundMember& bound, const Signature& signature, size_t i,
                                              int index, DirectSlot& slot) {
  if constexpr (Kind == Face::Number) {
    int isNumber = 0;
    slot.number = lua_tonumberx(lua, index, &isNumber);
    return isNumber;
  } else if constexpr (Kind == Face::Flag) {
    slot.flag = lua_toboolean(lua, index);
    return lua_isboolean(lua, index);
  } else if constexpr (Kind == Face::Text) {
    if (lua_type(lua, index) != LUA_TSTRING) return false;
    size_t size = 0;
    const char* text = lua_tolstring(lua, index, &size);
    slot.text = {text, size};
    return true;
  } else {
    Object* object = ObjectAt(lua, index);
    if (!object) return false;
    slot.instance.object = object;
    slot.instance.address = PartOf(*object, bound.seenArguments[i], InstanceClass(*signature.parameters[i].type));
    return slot.instance.address != nullptr;
  }
}

bool ReadDirect(Face kind, Lua lua, BoundMember& bound, const Signature& signature, size_t i, int index,
                DirectSlot& slot) {
  switch (kind) {
    case Face::Number:
      return ReadDirect<Face::Number>(lua, bound, signature, i, index, slot);
    case Face::Flag:
      return ReadDirect<Face::Flag>(lua, bound, signature, i, index, slot);
    case Face::Text:
      return ReadDirect<Face::Text>(lua, bound, signature, i, index, slot);
    default:
      return ReadDirect<Face::Object>(lua, bound, signature, i, index, slot);
  }
}

/// Learns where the object whose part of `type` is at `address` lies, and its class; false when it is no object.
[[gnu::noinline]] bool LearnResult(const void* table, BoundMember::Seen& seen, const TypeInfo& type, void* address) {
  Object* object = reflect::View(type, address).TryGet<Object>();
  if (!object) return false;
  seen = {table, reinterpret_cast<char*>(object) - static_cast<char*>(address), &reflect::ClassOf(*object)};
  return true;
}

/// Pushes the object whose part of the result's class is at `address`. The call's second upvalue is the table of the
/// boxes of objects. The declared class is looked up only when the part's virtual table is new here.
[[gnu::always_inline]] inline void PushDirectObject(Lua lua, BoundMember& bound, const Signature& signature,
                                                    void* address) {
  if (!address) return lua_pushnil(lua);
  const void* table;
  std::memcpy(&table, address, sizeof table);
  BoundMember::Seen& seen = bound.seenResult;
  if (table != seen.table) [[unlikely]] {
    const TypeInfo& type = InstanceClass(*signature.result.type);
    if (!LearnResult(table, seen, type, address)) return Push(lua, reflect::View(type, address));
  }
  // The part's virtual table is that of the object's class, so the class learnt with it holds.
  Object& object = *reinterpret_cast<Object*>(static_cast<char*>(address) + seen.offset);
  if (object.IsDestroyed()) return lua_pushnil(lua);
  // The commonest case, an object that has a box of its class, in line. The box's fields are read together, so that
  // one branch decides.
  lua_pushlightuserdata(lua, &object);
  lua_rawget(lua, lua_upvalueindex(2));
  if (const auto* known = static_cast<const Box*>(lua_touserdata(lua, -1))) {
    const bool isObject = known->holds == Box::Holds::Object;
    const bool isItsClass = known->type == seen.type;
    if (isObject & isItsClass & !known->isLetGo) [[likely]]
      return;
  }
  lua_pop(lua, 1);
  PushObjectOf(lua, object, *seen.type, lua_upvalueindex(2));
}

/// Makes the direct call and pushes what it gives; answers how many results it pushed.
template <Gives Kind>
[[gnu::always_inline]] inline int CallAndGive(Lua lua, BoundMember& bound, const Signature& signature, void* self,
                                              const DirectSlot* arguments) {
  const void* code = bound.direct.code;
  if constexpr (Kind == Gives::Nothing) {
    signature.direct(code, self, arguments, nullptr);
    return 0;
  } else if constexpr (Kind == Gives::Flag || Kind == Gives::Number) {
    DirectSlot result;
    signature.direct(code, self, arguments, &result);
    Kind == Gives::Flag ? lua_pushboolean(lua, result.flag) : lua_pushnumber(lua, result.number);
    return 1;
  } else if constexpr (Kind == Gives::Text) {
    DirectResult result;
    signature.direct(code, self, arguments, &result);
    PushText(lua, result.text);
    return 1;
  } else {
    DirectSlot result;
    signature.direct(code, self, arguments, &result);
    PushDirectObject(lua, bound, signature, result.instance.address);
    return 1;
  }
}

int CallAndGive(Gives kind, Lua lua, BoundMember& bound, const Signature& signature, void* self,
                const DirectSlot* arguments) {
  switch (kind) {
    case Gives::Nothing:
      return CallAndGive<Gives::Nothing>(lua, bound, signature, self, arguments);
    case Gives::Flag:
      return CallAndGive<Gives::Flag>(lua, bound, signature, self, arguments);
    case Gives::Number:
      return CallAndGive<Gives::Number>(lua, bound, signature, self, arguments);
    case Gives::Text:
      return CallAndGive<Gives::Text>(lua, bound, signature, self, arguments);
    default:
      return CallAndGive<Gives::Object>(lua, bound, signature, self, arguments);
  }
}

/// The Lua function for a method whose parameters and result cross directly, made here for how each looks to Lua: the
/// arguments are read as that, and the direct call that the method's description made for its exact signature
/// converts them. A call that does not fit takes the general way, which has read nothing from what was tried here and
/// reports what is wrong.
template <Gives Result, Face... Kinds>
int CallShaped(lua_State* thread) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    auto& bound = *static_cast<BoundMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
    const Lua lua{*bound.machine, thread};
    if (lua_gettop(lua) != static_cast<int>(sizeof...(Kinds)) + 1) return EnterBound<CallMember>(thread);
    Object* object = SelfObject(lua);
    if (!object) return EnterBound<CallMember>(thread);
    const Signature& signature = *bound.direct.signature;
    [[maybe_unused]] DirectSlot arguments[std::max<size_t>(sizeof...(Kinds), 1)];
    if (!(ReadDirect<Kinds>(lua, bound, signature, I, static_cast<int>(I) + 2, arguments[I]) && ...)) {
      return EnterBound<CallMember>(thread);
    }

    try {
      const Machine::Level level(lua);
      Report(lua, bound, &ScriptHooks::onCallFunction, &ScriptHooks::onCallFunctionWithCalssName);
      return CallAndGive<Result>(lua, bound, signature, ReceiverIn(*object, bound, *bound.direct.receiver), arguments);
    } catch (const std::exception& failure) {
      lua.machine.NoteFailure(failure, &bound);
    }
    return lua.machine.Raise(thread);
  }
  (std::make_index_sequence<sizeof...(Kinds)>{});
}

/// The same for any count and any function, its own object first or none, reading each argument by its kind.
int CallDirect(lua_State* thread) {
  auto& bound = *static_cast<BoundMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
  const Lua lua{*bound.machine, thread};
  const Signature& signature = *bound.direct.signature;
  const bool hasSelf = bound.direct.receiver != nullptr;
  const int first = hasSelf ? 2 : 1;
  if (lua_gettop(lua) != static_cast<int>(signature.count) + first - 1) return EnterBound<CallMember>(thread);
  Object* object = hasSelf ? SelfObject(lua) : nullptr;
  if (hasSelf && !object) return EnterBound<CallMember>(thread);
  DirectSlot arguments[BoundMember::kMostDirectParameters];
  for (size_t i = 0; i < signature.count; ++i) {
    const Face kind = FaceOf(signature.directKinds[i + 1]);
    if (!ReadDirect(kind, lua, bound, signature, i, first + static_cast<int>(i), arguments[i])) {
      return EnterBound<CallMember>(thread);
    }
  }

  try {
    const Machine::Level level(lua);
    Report(lua, bound, &ScriptHooks::onCallFunction, &ScriptHooks::onCallFunctionWithCalssName);
    void* self = hasSelf ? ReceiverIn(*object, bound, *bound.direct.receiver) : nullptr;
    return CallAndGive(GivesOf(signature.directKinds[0]), lua, bound, signature, self, arguments);
  } catch (const std::exception& failure) {
    lua.machine.NoteFailure(failure, &bound);
  }
  return lua.machine.Raise(thread);
}

template <size_t Kind>
inline constexpr Face kFace = static_cast<Face>(Kind);
template <size_t Kind>
inline constexpr Gives kGivesAt = static_cast<Gives>(Kind);

/// The shaped calls of `Count` arguments, indexed by what they give and then by each argument's face, first to last.
template <size_t Count, size_t... C>
constexpr std::array<lua_CFunction, sizeof...(C)> ShapedWith(std::index_sequence<C...>) {
  constexpr size_t kArrangements = sizeof...(C) / kGives;
  if constexpr (Count == 0) {
    return {&CallShaped<kGivesAt<C>>...};
  } else if constexpr (Count == 1) {
    return {&CallShaped<kGivesAt<C / kArrangements>, kFace<C % kFaces>>...};
  } else if constexpr (Count == 2) {
    return {&CallShaped<kGivesAt<C / kArrangements>, kFace<C / kFaces % kFaces>, kFace<C % kFaces>>...};
  } else {
    return {&CallShaped<kGivesAt<C / kArrangements>, kFace<C / (kFaces * kFaces) % kFaces>, kFace<C / kFaces % kFaces>,
                        kFace<C % kFaces>>...};
  }
}

template <Gives Result, size_t... N>
constexpr lua_CFunction NumbersCall(std::index_sequence<N...>) {
  return &CallShaped<Result, (static_cast<void>(N), Face::Number)...>;
}
template <size_t Count, size_t... R>
constexpr std::array<lua_CFunction, kGives> NumbersCalls(std::index_sequence<R...>) {
  return {NumbersCall<kGivesAt<R>>(std::make_index_sequence<Count>{})...};
}

/// The shaped call of four to eight numbers that gives `result`.
lua_CFunction NumbersCall(size_t count, size_t result) {
  constexpr auto kResults = std::make_index_sequence<kGives>{};
  static constexpr std::array<std::array<lua_CFunction, kGives>, 5> kCalls{
      NumbersCalls<4>(kResults), NumbersCalls<5>(kResults), NumbersCalls<6>(kResults), NumbersCalls<7>(kResults),
      NumbersCalls<8>(kResults)};
  return count >= 4 && count <= 8 ? kCalls[count - 4][result] : nullptr;
}

/// A shaped call for an instance method of up to three arguments, or of up to eight numbers; null for any other.
lua_CFunction ShapedCall(const Signature& signature) {
  static constexpr auto kNone = ShapedWith<0>(std::make_index_sequence<kGives>{});
  static constexpr auto kOne = ShapedWith<1>(std::make_index_sequence<kGives * kFaces>{});
  static constexpr auto kTwo = ShapedWith<2>(std::make_index_sequence<kGives * kFaces * kFaces>{});
  static constexpr auto kThree = ShapedWith<3>(std::make_index_sequence<kGives * kFaces * kFaces * kFaces>{});
  const size_t result = static_cast<size_t>(GivesOf(signature.directKinds[0]));
  size_t arrangement = 0;
  bool isAllNumbers = true;
  for (size_t i = 1; i <= signature.count; ++i) {
    const Face face = FaceOf(signature.directKinds[i]);
    arrangement = arrangement * kFaces + static_cast<size_t>(face);
    isAllNumbers &= face == Face::Number;
  }
  switch (signature.count) {
    case 0:
      return kNone[result];
    case 1:
      return kOne[result * kFaces + arrangement];
    case 2:
      return kTwo[result * kFaces * kFaces + arrangement];
    case 3:
      return kThree[result * kFaces * kFaces * kFaces + arrangement];
    default:
      return isAllNumbers ? NumbersCall(signature.count, result) : nullptr;
  }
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
  if (bound.overloads.size() != 1) return &EnterBound<CallMember>;
  const reflect::Function& function = bound.overloads[0]->function;
  if (!function || bound.overloads[0]->isStatic != !function.receiver) return &EnterBound<CallMember>;
  if (!CanCallDirectly(*function.signature)) return &EnterBound<CallMember>;
  bound.direct = function;
  if (!function.receiver) return &CallDirect;
  if (const lua_CFunction generated = GeneratedCall(*function.signature)) return generated;
  const lua_CFunction shaped = ShapedCall(*function.signature);
  return shaped ? shaped : &CallDirect;
}

void PushMethod(Lua lua, BoundMember& bound) {
  const lua_CFunction call = MethodCall(bound);
  lua_pushlightuserdata(lua, &bound);
  PushObjectBoxes(lua);
  lua_pushcclosure(lua, call, 2);
}

int CallMember(Lua lua, BoundMember& bound) {
  Report(lua, bound, &ScriptHooks::onCallFunction, &ScriptHooks::onCallFunctionWithCalssName);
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
