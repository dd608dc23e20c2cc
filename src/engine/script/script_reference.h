#pragma once

#include <tuple>
#include <vector>

#include "engine/reflect/signature.h"
#include "engine/reflect/value.h"

namespace quorvel {

namespace script {
class Anchor;
}

/// An error raised in Lua. `what()` is the message alone.
class ScriptFailure : public Failure {
 public:
  explicit ScriptFailure(const std::string& message, std::string traceback = {})
      : Failure(message), _traceback(std::move(traceback)) {}

  /// The Lua stack where it was raised.
  const std::string& Traceback() const { return _traceback; }

 private:
  std::string _traceback;
};

/// Keeps one Lua value alive. Tests false when empty or once its state is closed, and using it then throws.
///
/// Values convert as docs/scripting.md says. What is read back is lenient in one way: nil gives `T()`.
class ScriptReference {
 public:
  ScriptReference() = default;
  explicit ScriptReference(Ref<script::Anchor> anchor) : _anchor(std::move(anchor)) {}

  explicit operator bool() const;
  /// Whether both stand for the same Lua value.
  bool operator==(const ScriptReference& other) const;
  void Reset() { _anchor = nullptr; }
  const Ref<script::Anchor>& GetAnchor() const { return _anchor; }

 protected:
  Ref<script::Anchor> _anchor;
};

class ScriptFunction : public ScriptReference {
 public:
  using ScriptReference::ScriptReference;

  /// The first result, if one is asked for. A Lua error throws a `ScriptFailure`.
  template <class Result = void, class... Args>
  Result Call(const Args&... args) const {
    using reflect::ViewOf, reflect::detail::Lend;
    if constexpr (std::is_void_v<Result>) {
      CallViews(Views<sizeof...(Args)>{ViewOf(Lend(args))...}, {});
    } else {
      Result result{};
      CallViews(Views<sizeof...(Args)>{ViewOf(Lend(args))...}, Views<1>{ViewOf(result)});
      return result;
    }
  }

  template <class... Results, class... Args>
  std::tuple<Results...> CallMany(const Args&... args) const {
    using reflect::ViewOf, reflect::detail::Lend;
    std::tuple<Results...> results;
    CallViews(Views<sizeof...(Args)>{ViewOf(Lend(args))...},
              std::apply([](auto&... result) { return Views<sizeof...(Results)>{ViewOf(result)...}; }, results));
    return results;
  }

  /// Every result, for when the counts are known only at run time.
  std::vector<reflect::Value> CallValues(std::span<const reflect::Value> arguments = {}) const;
  void CallViews(std::span<const reflect::View> arguments, std::span<const reflect::View> results) const;

  /// Equal to every other callback of this Lua function; none when this is empty.
  template <class Signature>
  Callback<Signature> ToCallback() const {
    Callback<Signature> callback;
    AssignTo(reflect::ViewOf(callback));
    return callback;
  }

 private:
  template <size_t N>
  using Views = std::array<reflect::View, N>;

  void AssignTo(const reflect::View& callback) const;
};

class ScriptTable : public ScriptReference {
 public:
  using ScriptReference::ScriptReference;

  /// A value that is not a `T` throws; ask for a `std::optional` to tell nil from the default.
  template <class T = reflect::Value, class Key>
  T Get(const Key& key) const {
    T value{};
    Read(reflect::ViewOf(reflect::detail::Lend(key)), reflect::ViewOf(value), false);
    return value;
  }
  /// Like `Get`, without the metatable.
  template <class T = reflect::Value, class Key>
  T RawGet(const Key& key) const {
    T value{};
    Read(reflect::ViewOf(reflect::detail::Lend(key)), reflect::ViewOf(value), true);
    return value;
  }
  template <class Key, class T>
  void Set(const Key& key, const T& value) const {
    Write(reflect::ViewOf(reflect::detail::Lend(key)), reflect::ViewOf(reflect::detail::Lend(value)));
  }

  /// The entry at `path`, whose dots lead into nested tables; none when it is missing or something else.
  ScriptTable Table(std::string_view path) const;
  ScriptFunction Function(std::string_view path) const;

  /// As `#` gives it.
  int Length() const;
  /// Every key with its value.
  std::vector<std::pair<reflect::Value, reflect::Value>> Entries() const;
  /// The whole table as a list, a map or a described struct.
  template <class T>
  T As() const {
    T value{};
    ReadAll(reflect::ViewOf(value));
    return value;
  }

 private:
  void Read(const reflect::View& key, const reflect::View& into, bool raw) const;
  void Write(const reflect::View& key, const reflect::View& value) const;
  void ReadAll(const reflect::View& into) const;
};

}  // namespace quorvel
