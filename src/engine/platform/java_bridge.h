#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class JavaPeer;

/// What crosses the bridge: null, boolean, int, String, byte[] or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, std::vector<uint8_t>, Ref<JavaPeer>>;
using JavaArguments = std::vector<JavaValue>;

/// `value` as a `T`; null gives an empty text, array or object, and any other mismatch throws.
template <class T>
T JavaCast(JavaValue value) {
  if (T* held = std::get_if<T>(&value)) return std::move(*held);
  if (std::is_arithmetic_v<T> || value.index() != 0) FailCast(typeid(JavaValue), typeid(T));
  return T{};
}

/// A Java class (its static members) or object: fields and methods by name. A missing member throws.
class JavaPeer : public Object {
 public:
  using Getter = std::function<JavaValue()>;
  using Method = std::function<JavaValue(const JavaArguments&)>;

  /// The name under which a class holds its constructor.
  static constexpr std::string_view kConstructor = "<init>";

  explicit JavaPeer(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }

  JavaValue Field(std::string_view name) const;
  JavaValue Call(std::string_view method, const JavaArguments& arguments = {}) const;
  template <class T>
  T Field(std::string_view name) const {
    return JavaCast<T>(Field(name));
  }
  template <class T>
  T Call(std::string_view method, const JavaArguments& arguments = {}) const {
    return JavaCast<T>(Call(method, arguments));
  }

  /// Each adds a member or replaces it.
  JavaPeer& DefineField(std::string name, Getter getter);
  JavaPeer& DefineConstant(std::string name, JavaValue value);
  JavaPeer& DefineMethod(std::string name, Method method);
  /// A method with no desktop counterpart: it logs its name, never its arguments, and answers `result`.
  JavaPeer& DefineLogged(std::string name, JavaValue result = {});

 private:
  std::string _name;
  std::map<std::string, Getter, std::less<>> _fields;
  std::map<std::string, Method, std::less<>> _methods;
};

/// The Java side of the application, in process: a table of named classes. It starts with the player class and the
/// system's own classes, which answer from `Device` and `Folders`. Main thread only.
class JavaBridge {
 public:
  /// The class whose field "currentActivity" is the running activity.
  static constexpr std::string_view kPlayerClass = "com.quorvel.engine.Player";

  /// The class of this name, or none.
  static Ref<JavaPeer> Find(std::string_view className);
  /// Like `Find`, but a missing class throws.
  static Ref<JavaPeer> Open(std::string_view className);
  /// A new object, made by the class's constructor.
  static Ref<JavaPeer> New(std::string_view className, const JavaArguments& arguments = {});

  /// The class of this name, added when it is missing, to define members on.
  static JavaPeer& Define(std::string_view className);
  static void Remove(std::string_view className);
};

}  // namespace quorvel
