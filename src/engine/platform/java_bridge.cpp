/*
 * Keeps the table of named Java classes and looks up their members. Each class is a `JavaPeer`
 * holding functions by name, so reading a field and calling a method both find a function and run
 * it. The first use of the table, through any function of `JavaBridge`, also defines the desktop
 * classes.
 */
#include "engine/platform/java_bridge.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/platform/java_classes.h"

namespace quorvel {
namespace {

struct ClassTable {
  std::map<std::string, Ref<JavaPeer>, std::less<>> classes;
  bool hasDesktopClasses = false;
};

auto& Classes() {
  ClassTable& table = Global<ClassTable>();
  // The flag is set before the call, because defining the classes comes back here through
  // `Define`; set afterwards, it would recurse without end.
  if (!std::exchange(table.hasDesktopClasses, true)) DefineDesktopJavaClasses();
  return table.classes;
}

/// A copy, since the member may redefine itself while it runs.
template <class Members>
auto Member(const Members& members, std::string_view owner, std::string_view name) {
  const auto found = members.find(name);
  if (found == members.end()) Fail<KeyFailure>("Java class {} has no member {}", owner, name);
  return found->second;
}

}  // namespace

JavaValue JavaPeer::Field(std::string_view name) const { return Member(_fields, _name, name)(); }

JavaValue JavaPeer::Call(std::string_view method, const JavaArguments& arguments) const {
  return Member(_methods, _name, method)(arguments);
}

JavaPeer& JavaPeer::DefineField(std::string name, Getter getter) {
  _fields[std::move(name)] = std::move(getter);
  return *this;
}

JavaPeer& JavaPeer::DefineConstant(std::string name, JavaValue value) {
  return DefineField(std::move(name), [value = std::move(value)] { return value; });
}

JavaPeer& JavaPeer::DefineMethod(std::string name, Method method) {
  _methods[std::move(name)] = std::move(method);
  return *this;
}

JavaPeer& JavaPeer::DefineLogged(std::string name, JavaValue result) {
  // `name` is copied, not moved, because the closure beside it reads it too and the order of the
  // two is not fixed.
  return DefineMethod(name, [call = _name + "." + name, result = std::move(result)](const JavaArguments&) {
    Log::Debug("Java call {}", call);
    return result;
  });
}

Ref<JavaPeer> JavaBridge::Find(std::string_view className) {
  const auto found = Classes().find(className);
  return found == Classes().end() ? nullptr : found->second;
}

Ref<JavaPeer> JavaBridge::Open(std::string_view className) {
  Ref<JavaPeer> found = Find(className);
  if (!found) Fail<KeyFailure>("There is no Java class \"{}\"", className);
  return found;
}

Ref<JavaPeer> JavaBridge::New(std::string_view className, const JavaArguments& arguments) {
  // The constructor is a method of the class; where it answers null the result is a null
  // reference, and any other non-object throws.
  return Open(className)->Call<Ref<JavaPeer>>(JavaPeer::kConstructor, arguments);
}

JavaPeer& JavaBridge::Define(std::string_view className) {
  // A new name first gets a null entry, filled on the next line.
  Ref<JavaPeer>& defined = Classes()[std::string(className)];
  if (!defined) defined = MakeRef<JavaPeer>(std::string(className));
  return *defined;
}

// A desktop class removed here does not come back by itself, as those are defined only once.
void JavaBridge::Remove(std::string_view className) { Classes().erase(std::string(className)); }

}  // namespace quorvel
