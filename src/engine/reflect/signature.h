/*
 * Erases the types of C++ functions, callbacks and events so that they can be called through plain
 * addresses, and wraps foreign functions so that C++ can call them. `MethodFunction` and
 * `StaticFunction` choose a `Caller` by signature and keep the function pointer's bytes in `code`;
 * the thunk in `kSignature` later reads those bytes, casts the argument addresses back and makes
 * the call. `Adapter` goes the other way, handing a C++ call's arguments to a `ForeignFunction` as
 * views. `CallOf` joins both directions for callbacks and events, so the thunk and the adapter
 * must agree on one parameter list.
 */
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/reflect/direct.h"
#include "engine/reflect/view.h"

namespace quorvel::reflect {

/// The part of a callback's target that says which foreign function it calls.
class ForeignTarget {
 public:
  /// The function behind `target`, or null when it is one of C++.
  static ForeignFunction* Behind(const CallTarget* target);

 protected:
  explicit ForeignTarget(Ref<ForeignFunction> function) : _function(std::move(function)) {}
  // Protected and not virtual: a target is never deleted through this base, only through its
  // `CallTarget` side.
  ~ForeignTarget() = default;
  bool CallsSameAs(const CallTarget& other) const;

  Ref<ForeignFunction> _function;
};

/// Logs the failure of one of an event's listeners with the event's name ("onClick", or none), the function's and the
/// script's trace where a script failed: "onClick listener, the function at MyGame:48: ...".
void LogListenerFailure(std::string_view event, const CallTarget& listener, const std::exception& failure);

namespace detail {

/// Stands for the class of every method, so that all methods of one signature share a thunk.
class Receiver;

// Tells `Caller::Apply` where the function is. The first three read a pointer from `code`;
// `Callback` and `Event` ignore `code` and call the object at `self`.
enum class Form { Method, SelfFirst, Free, Callback, Event };

// Decides what the caller must supply. By value, by rvalue reference or borrowed gives `Copy`;
// otherwise `const T&` gives `ConstReference` and `T&` gives `Reference`.
template <class T>
inline constexpr Passing kPassing = !std::is_lvalue_reference_v<T> || kBorrows<T> ? Passing::Copy
                                    : std::is_const_v<std::remove_reference_t<T>> ? Passing::ConstReference
                                                                                  : Passing::Reference;

// `Pointer` is what an erased argument address really points to, and `Cast` is what the function
// receives from it. For an rvalue reference `Cast` is a value, so the function moves from a fresh
// copy and the caller's argument stays intact.
template <class T>
struct Pass {
  static constexpr Parameter kParameter{&typeInfo<Owned<T>>, kPassing<T>};
  using Pointer = Owned<T>*;
  using Cast = std::conditional_t<kBorrows<T> || std::is_rvalue_reference_v<T>, std::remove_cvref_t<T>, Owned<T>&>;
};

// A writable span needs elements that somebody owns, so the argument is a vector passed by
// `Reference`. The function can change the elements but cannot resize the vector.
template <class T>
requires(!std::is_const_v<T>) struct Pass<std::span<T>> {
  static constexpr Parameter kParameter{&typeInfo<std::vector<T>>, Passing::Reference};
  using Pointer = std::vector<T>*;
  using Cast = std::span<T>;
};

template <>
struct Pass<const char*> {
  // A `std::string` does not cast to `const char*`, so this wrapper takes the string and converts
  // to the pointer on the call. The text points into the argument, which must outlive the call.
  struct Cast {
    explicit Cast(const std::string& owner) : text(owner.c_str()) {}
    operator const char*() const { return text; }
    const char* text;
  };
  static constexpr Parameter kParameter{&typeInfo<std::string>, Passing::Copy};
  using Pointer = std::string*;
};

template <Form How, class Result, class Indices, class... Args>
struct Caller;

// The indices pair each type in `Args` with its place in the argument array.
template <Form How, class Result, size_t... I, class... Args>
struct Caller<How, Result, std::index_sequence<I...>, Args...> {
  template <class... Given>
  static Result Apply(const void* code, void* self, Given&&... given) {
    if constexpr (How == Form::Method) {
      Result (Receiver::*method)(Args...);
      // The member pointer's class is replaced by `Receiver`, so `self` must already be the
      // address of the class that the pointer was taken from. The copy must have the same size as
      // the one that filled `code`.
      __builtin_memcpy(&method, code, sizeof method);
      return (static_cast<Receiver*>(self)->*method)(std::forward<Given>(given)...);
    } else if constexpr (How == Form::SelfFirst) {
      // The object's reference parameter is called as a `void*`, which lets functions on different
      // classes share one thunk.
      Result (*function)(void*, Args...);
      __builtin_memcpy(&function, code, sizeof function);
      return function(self, std::forward<Given>(given)...);
    } else if constexpr (How == Form::Free) {
      Result (*function)(Args...);
      __builtin_memcpy(&function, code, sizeof function);
      return function(std::forward<Given>(given)...);
    } else if constexpr (How == Form::Callback) {
      return (*static_cast<Callback<Result(Args...)>*>(self))(std::forward<Given>(given)...);
    } else {
      return static_cast<Event<Args...>*>(self)->RaiseToCaller(std::forward<Given>(given)...);
    }
  }

  // Each address is cast to its `Pointer`, read, and then cast to `Cast`: for a `const char*`
  // parameter, `arguments[I]` is a `std::string*`. Without parameters the array is never read and
  // may be null.
  static Result Call(const void* code, void* self, [[maybe_unused]] void* const* arguments) {
    return Apply(code, self,
                 static_cast<typename Pass<Args>::Cast>(*static_cast<typename Pass<Args>::Pointer>(arguments[I]))...);
  }

  // The short way for simple types: arguments come from slots by value instead of through
  // addresses, and `Give` writes the result. `result` is untouched for a void function.
  static void Direct(const void* code, void* self, [[maybe_unused]] const DirectSlot* arguments,
                     [[maybe_unused]] void* result) {
    if constexpr (std::is_void_v<Result>) {
      Apply(code, self, DirectOf<Args>::From(arguments[I])...);
    } else {
      DirectOf<Result>::Give(Apply(code, self, DirectOf<Args>::From(arguments[I])...), result);
    }
  }

  // What `result` must be depends on the signature: ignored for void, a pointer variable for a
  // reference, and otherwise raw room for an `Owned<Result>`. In the last case the thunk
  // constructs the value there and the caller has to destroy it.
  static void Thunk(const void* code, void* self, void* const* arguments, [[maybe_unused]] void* result) {
    if constexpr (std::is_void_v<Result>) {
      Call(code, self, arguments);
    } else if constexpr (kBorrows<Result>) {
      // A borrowed result is turned into an owning value before the thunk returns, which is why
      // `kPassing` reports it as `Copy`.
      new (result) Owned<Result>(Owning<std::remove_cvref_t<Result>>::From(Call(code, self, arguments)));
    } else if constexpr (std::is_lvalue_reference_v<Result>) {
      *static_cast<const void**>(result) = __builtin_addressof(Call(code, self, arguments));
    } else {
      new (result) Owned<Result>(Call(code, self, arguments));
    }
  }

  // The empty last element keeps the array from having no size when there are no parameters. It is
  // not part of `count`.
  static constexpr Parameter kParameters[]{Pass<Args>::kParameter..., {}};
  // The result comes first, so parameter `i` is at `i + 1`.
  static constexpr DirectKind kDirectKinds[]{DirectOf<Result>::kKind, DirectOf<Args>::kKind...};
  // One type without a direct kind rules out the short way for the whole signature. With no
  // parameters the fold is true and the result alone decides.
  static constexpr bool kIsDirect = How != Form::Callback && How != Form::Event &&
                                    DirectOf<Result>::kKind != DirectKind::None &&
                                    ((DirectOf<Args>::kKind != DirectKind::None) && ...);
  // `if constexpr` keeps the body of `Direct` from being instantiated for signatures that it
  // cannot carry; those get null, and callers have to use the thunk.
  static constexpr auto DirectEntry() {
    if constexpr (kIsDirect) {
      return &Direct;
    } else {
      return static_cast<decltype(&Direct)>(nullptr);
    }
  }
  static constexpr Signature kSignature{
      &Thunk, {&typeInfo<Owned<Result>>, kPassing<Result>}, kParameters, sizeof...(Args), DirectEntry(), kDirectKinds};
};

template <Form How, class Result, class... Args>
using CallerOf = Caller<How, Result, std::index_sequence_for<Args...>, Args...>;

template <class Result, class... Args>
class Adapter : public Callback<Result(Args...)>::Target, public ForeignTarget {
 public:
  // The unnamed parameter is there so that this fits the same field of `CallAccess` as
  // `EventListener::Make`, which needs the event's name.
  static Ref<CallTarget> Make(Ref<ForeignFunction> function, std::string_view) {
    return Ref<CallTarget>::Adopt(new Adapter(std::move(function)));
  }
  // The views refer to this call's own parameters, so the foreign function must not keep them
  // after it returns. A void call passes an empty view as the place for the result.
  Result Call(Args... args) override {
    if constexpr (std::is_void_v<Result>) {
      _function->Call(std::array<View, sizeof...(Args)>{ViewOf(Lend(args))...}, View());
    } else {
      static_assert(!kBorrows<Result> && !std::is_reference_v<Result>, "a script's result must be owned");
      // The foreign function writes into a value that already exists, so `Result` must be default
      // constructible.
      Result result{};
      _function->Call(std::array<View, sizeof...(Args)>{ViewOf(Lend(args))...}, ViewOf(result));
      return result;
    }
  }
  bool IsSame(const CallTarget& other) const override { return CallsSameAs(other); }
  bool IsAlive() const override { return _function->IsAlive(); }

 protected:
  explicit Adapter(Ref<ForeignFunction> function) : ForeignTarget(std::move(function)) {}
};

/// A foreign listener of an event fails on its own: its failure is logged, and the raise goes on to the others.
template <class... Args>
class EventListener final : public Adapter<void, Args...> {
 public:
  static Ref<CallTarget> Make(Ref<ForeignFunction> function, std::string_view event) {
    return Ref<CallTarget>::Adopt(new EventListener(std::move(function), event));
  }
  // Returns true for every failure, once it is logged.
  bool TakesFailure(const std::exception& failure) const override {
    LogListenerFailure(_event, *this, failure);
    return true;
  }

 private:
  EventListener(Ref<ForeignFunction> function, std::string_view event)
      : Adapter<void, Args...>(std::move(function)), _event(event) {}

  // A copy, because the name given to `Make` is only a view and may end before the listener does.
  std::string _event;
};

template <class Result, class... Args>
struct CallOf<Callback<Result(Args...)>> {
  using Held = Callback<Result(Args...)>;
  using Target = typename Held::Target;
  // The cast is unchecked: `target` must belong to a callback of exactly this signature, as those
  // from this `kAccess` do.
  static void Set(void* callback, CallTarget* target) {
    *static_cast<Held*>(callback) = Held(Ref<Target>(static_cast<Target*>(target)));
  }
  static CallTarget* Get(void* callback) { return static_cast<Held*>(callback)->GetTarget().Peek(); }
  static constexpr CallAccess kAccess{&CallerOf<Form::Callback, Result, Args...>::kSignature,
                                      &Adapter<Result, Args...>::Make, &Set, &Get};
};

template <class... Args>
struct CallOf<Event<Args...>> {
  // An event has no single target to set or get, so both entries are null and must be tested
  // before use.
  static constexpr CallAccess kAccess{&CallerOf<Form::Event, void, Args...>::kSignature, &EventListener<Args...>::Make,
                                      nullptr, nullptr};
};

}  // namespace detail

/// A function or method with its types erased.
struct Function {
  // False for an empty function, such as a hook that was not described. The accessors below read
  // `signature` and need this to be true.
  explicit operator bool() const { return signature != nullptr; }
  std::span<const Parameter> Parameters() const { return {signature->parameters, signature->count}; }
  const TypeInfo& ResultType() const { return *signature->result.type; }

  const Signature* signature = nullptr;
  /// The class that `self` is seen as; null for a static function.
  const TypeInfo* receiver = nullptr;
  // Two words, since a member pointer takes that much under the Itanium C++ ABI. A plain function
  // pointer fills the first and leaves the second null.
  void* code[2]{};
};

/// A member function, or a function or captureless lambda that takes its object first, by reference.
struct MethodFunction : Function {
  template <class Result, class Class, class... Args>
  MethodFunction(Result (Class::*method)(Args...)) {
    signature = &detail::CallerOf<detail::Form::Method, Result, Args...>::kSignature;
    receiver = &detail::typeInfo<Class>;
    __builtin_memcpy(code, &method, sizeof method);
  }
  template <class Result, class Class, class... Args>
  MethodFunction(Result (Class::*method)(Args...) const) {
    // Const is dropped here, so const and non-const methods with the same result and parameters
    // share a signature.
    signature = &detail::CallerOf<detail::Form::Method, Result, Args...>::kSignature;
    receiver = &detail::typeInfo<Class>;
    __builtin_memcpy(code, &method, sizeof method);
  }
  template <class Result, class Class, class... Args>
  MethodFunction(Result (*function)(Class&, Args...)) {
    signature = &detail::CallerOf<detail::Form::SelfFirst, Result, Args...>::kSignature;
    // For a function taking `const T&`, `Class` is deduced as `const T`, while the receiver has to
    // be the type info of `T`.
    receiver = &detail::typeInfo<std::remove_const_t<Class>>;
    __builtin_memcpy(code, &function, sizeof function);
  }
  // The plus turns a captureless lambda into a function pointer for the constructor above. A
  // lambda with captures has no such conversion and does not compile.
  template <class Lambda>
  requires std::is_class_v<Lambda> MethodFunction(Lambda lambda) : MethodFunction(+lambda) {}
};

/// A free or static function, or a captureless lambda.
struct StaticFunction : Function {
  template <class Result, class... Args>
  StaticFunction(Result (*function)(Args...)) {
    signature = &detail::CallerOf<detail::Form::Free, Result, Args...>::kSignature;
    __builtin_memcpy(code, &function, sizeof function);
  }
  template <class Lambda>
  requires std::is_class_v<Lambda> StaticFunction(Lambda lambda) : StaticFunction(+lambda) {}
};

}  // namespace quorvel::reflect
