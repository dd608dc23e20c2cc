#pragma once

#include <string>

#include "engine/platform/java_bridge.h"

namespace quorvel {

/// Native code's way to the Java side. The getters give none after a failure; the calls throw.
/// `JavaCast` turns a result into the type that is expected.
struct AndroidHelper {
  using Name = std::string_view;

  static Ref<JavaPeer> MainActivity() { return JavaClass(JavaBridge::kPlayerClass); }
  static Ref<JavaPeer> CurActivity();
  static Ref<JavaPeer> JavaClass(Name classname) { return JavaBridge::Find(classname); }
  static Ref<JavaPeer> JavaObject(Name className, const JavaArguments& args = {});

  /// On the running activity, on a new object of a class, on the player class, and on a class.
  static JavaValue Call(Name methodName, const JavaArguments& args = {});
  static JavaValue CallClass(Name className, Name methodName, const JavaArguments& args = {});
  static JavaValue CallStatic(Name methodName, const JavaArguments& args = {});
  static JavaValue CallClassStatic(Name className, Name methodName, const JavaArguments& args = {});

  /// Empty or 0 after a failure.
  static std::string GetPackageName();
  static std::string GetVersionName();
  static int32_t GetVersionCode();
};

}  // namespace quorvel
