/*
 * Defines the Java classes that the bridge offers on the desktop. Members either read `Device` and
 * `Folders` when they are used, answer a fixed value, or only log the call. The expansion files
 * are delivered by two ways: the fetcher class, which reports to a scene object by messages, and
 * the question for the external storage folder.
 */
#include "engine/platform/java_classes.h"

#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/platform/java_bridge.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

// Only the pointer to the member is kept, and the facts are read at each use, so a field shows
// their value of that moment. The member's type must be one that `JavaValue` can hold.
template <class T>
JavaPeer::Getter Fact(T DeviceFacts::*fact) {
  return [fact] { return JavaValue(Device::Facts().*fact); };
}

/// A method that ignores its arguments.
JavaPeer::Method Answer(JavaPeer::Getter getter) {
  return [getter = std::move(getter)](const JavaArguments&) { return getter(); };
}

// An object given here is shared: each call answers the same one.
JavaPeer::Method Always(JavaValue value) {
  return [value = std::move(value)](const JavaArguments&) { return value; };
}

/// Plays the store: the installation's expansion files come back at once, and the SDK object hears of it as it would
/// from the store's downloader.
void FetchExpansionFiles() {
  const Handle<SceneObject> sdk = SceneObject::Find("SDK");
  // Without an object to hear of it, nothing is delivered.
  if (!sdk) return;
  const int64_t size = Folders::DeliverExpansionFiles();

  // A negative size means that the delivery failed; zero still counts as delivered.
  if (size < 0) {
    SendMessage(*sdk, "FetchObbFail");
    return;
  }
  // The progress goes out before the finish. A size of 2048 is sent as "2048;2048;100".
  SendMessage(*sdk, "SetFetchObbProgress", fmt::format("{0};{0};100", size));
  SendMessage(*sdk, "FetchObbFinish");
}

// Built from the inside out, as each object is captured by the one that answers it. A script goes
// the other way: `currentActivity`, `getPackageManager`, `getPackageInfo`, `versionName`. The
// package asked for is ignored.
void DefineActivity() {
  const auto info = MakeRef<JavaPeer>("android.content.pm.PackageInfo");
  info->DefineField("versionName", Fact(&DeviceFacts::versionName))
      .DefineField("versionCode", Fact(&DeviceFacts::versionCode));
  const auto manager = MakeRef<JavaPeer>("android.content.pm.PackageManager");
  manager->DefineMethod("getPackageInfo", Always(info));
  const auto activity = MakeRef<JavaPeer>("android.app.Activity");
  activity->DefineMethod("getPackageName", Answer(Fact(&DeviceFacts::packageName)))
      .DefineMethod("getPackageManager", Always(manager));
  JavaBridge::Define(JavaBridge::kPlayerClass).DefineConstant("currentActivity", activity);
}

void DefineSystem() {
  JavaBridge::Define("android.os.Build").DefineField("MODEL", Fact(&DeviceFacts::model));

  const auto storage = MakeRef<JavaPeer>("java.io.File");
  storage->DefineMethod("getPath", Answer(&Folders::ExternalStorage));
  JavaBridge::Define("android.os.Environment")
      .DefineMethod("getExternalStorageState", Always(std::string("mounted")))
      .DefineMethod("getExternalStorageDirectory", [storage](const JavaArguments&) {
        // Delivered before the folder is answered, at each call. The result is dropped, so the
        // folder is answered even where the delivery fails.
        Folders::DeliverExpansionFiles();
        return storage;
      });
}

void DefineDeviceInformation() {
  // The frequency is multiplied by 1000, so 2400 megahertz reads as 2400000. The device's kind is
  // cast because `JavaValue` holds no enumerations.
  JavaBridge::Define("com.common.SystemInfo")
      .DefineField("deviceModel", Fact(&DeviceFacts::model))
      .DefineField("systemMemorySize", Fact(&DeviceFacts::memoryMegabytes))
      .DefineField("processorCount", Fact(&DeviceFacts::processorCount))
      .DefineField("processorFrequency", [] { return Device::Facts().processorMegahertz * 1000; })
      .DefineField("deviceType", [] { return static_cast<int32_t>(Device::Facts().kind); })
      .DefineConstant("simulatorType", 0)
      .DefineConstant("SimCard1Sigual", 0)
      .DefineConstant("SimCard2Sigual", 0);
}

void DefineUtilities() {
  JavaBridge::Define("com.common.CopyToClipboard").DefineMethod("CopyTextToClipboard", [](const JavaArguments& given) {
    // The text is the second argument. A null there empties the clipboard's text, while a number
    // throws.
    Device::SetClipboard(JavaCast<std::string>(At(given, 1)));
    return JavaValue();
  });
  JavaBridge::Define("com.common.AOSNativeAdapter").DefineLogged("SavePhotoToMobileAlbum");
  JavaBridge::Define("com.common.ZolbyUtil")
      .DefineLogged("OnUpdateReservedMemory")
      .DefineLogged("OnReportVersionChange");
  JavaBridge::Define("com.common.InstallApk")
      .DefineLogged("InstallApkFunc")
      .DefineLogged("InstallAppFromGoogleplayFunc");
  JavaBridge::Define("com.common.RestartApp").DefineLogged("restartApk");
  JavaBridge::Define(kExpansionFetcherClass).DefineMethod("Fetch", [](const JavaArguments&) {
    FetchExpansionFiles();
    return JavaValue();
  });
}

void DefineDistribution() {
  JavaPeer& tools = JavaBridge::Define("com.brennix.distribution.DistributionTools");
  for (const char* method : {"Init", "Finish", "Login", "Logout", "SetDebugMode"}) tools.DefineLogged(method);
  // These need results of their own type: `JavaCast` turns the null of the methods above into an
  // empty text, but throws when a number is wanted.
  tools.DefineLogged("GetState", 0)
      .DefineLogged("GetVersion", std::string())
      .DefineLogged("CallInterface", std::string());
  JavaBridge::Define("com.brennix.distribution.StatisticDotTools").DefineLogged("AddDot");
}

}  // namespace

// Runs once, from the bridge's first use. A second run would overwrite members that had been
// redefined since.
void DefineDesktopJavaClasses() {
  DefineActivity();
  DefineSystem();
  DefineDeviceInformation();
  DefineUtilities();
  DefineDistribution();
}

}  // namespace quorvel
