#include "launcher/android_launcher_util.h"

#include "sdk/android/android_helper.h"

namespace quorvel {

void AndroidLauncherUtil::InstallApk(const std::string& stallPath) {
  if (!stallPath.empty()) AndroidHelper::CallClassStatic("com.common.InstallApk", "InstallApkFunc", {stallPath});
}

void AndroidLauncherUtil::InstallApkFromGoogleplay() {
  AndroidHelper::CallClassStatic("com.common.InstallApk", "InstallAppFromGoogleplayFunc");
}

void AndroidLauncherUtil::restartApk() {
  AndroidHelper::CallClassStatic("com.common.RestartApp", "restartApk", {AndroidHelper::CurActivity()});
}

void AndroidLauncherUtil::CopyTextToClipboard(const std::string& copystr) {
  AndroidHelper::CallClassStatic("com.common.CopyToClipboard", "CopyTextToClipboard",
                                 {AndroidHelper::CurActivity(), copystr});
}

}  // namespace quorvel
