/*
 * Reaches Java through the bridge: the getters run their query inside OrDefault and turn a failure
 * into an empty value, while the calls let it through. Package facts start from the current
 * activity, which is looked up anew each time.
 */
#include "sdk/android/android_helper.h"

namespace quorvel {
namespace {

// The empty value follows from the query's return type: a null reference, an empty string or 0.
// Only Failure is caught; other exceptions pass through.
template <class Query>
auto OrDefault(Query query) -> decltype(query()) {
  try {
    return query();
  } catch (const Failure&) {
    return {};
  }
}

/// The package's name is asked first, and a failure to give it fails the query.
Ref<JavaPeer> PackageInfo() {
  const Ref<JavaPeer> activity = AndroidHelper::CurActivity();
  const auto name = activity->Call<std::string>("getPackageName");
  const auto manager = activity->Call<Ref<JavaPeer>>("getPackageManager");
  // The 0 asks Android for no optional parts; versionName and versionCode are filled in without
  // them.
  return manager->Call<Ref<JavaPeer>>("getPackageInfo", {name, 0});
}

}  // namespace

Ref<JavaPeer> AndroidHelper::CurActivity() {
  return OrDefault([] { return MainActivity()->Field<Ref<JavaPeer>>("currentActivity"); });
}

Ref<JavaPeer> AndroidHelper::JavaObject(Name className, const JavaArguments& args) {
  return OrDefault([&] { return JavaBridge::New(className, args); });
}

JavaValue AndroidHelper::Call(Name methodName, const JavaArguments& args) {
  return CurActivity()->Call(methodName, args);
}

JavaValue AndroidHelper::CallClass(Name className, Name methodName, const JavaArguments& args) {
  // The object is made without constructor arguments, as `args` belongs to the method, and is not
  // kept after the call.
  return JavaBridge::New(className)->Call(methodName, args);
}

JavaValue AndroidHelper::CallStatic(Name methodName, const JavaArguments& args) {
  return CallClassStatic(JavaBridge::kPlayerClass, methodName, args);
}

JavaValue AndroidHelper::CallClassStatic(Name className, Name methodName, const JavaArguments& args) {
  return JavaBridge::Open(className)->Call(methodName, args);
}

std::string AndroidHelper::GetPackageName() {
  return OrDefault([] { return CurActivity()->Call<std::string>("getPackageName"); });
}

std::string AndroidHelper::GetVersionName() {
  return OrDefault([] { return PackageInfo()->Field<std::string>("versionName"); });
}

int32_t AndroidHelper::GetVersionCode() {
  return OrDefault([] { return PackageInfo()->Field<int32_t>("versionCode"); });
}

}  // namespace quorvel
