#pragma once

#include "sdk/android/android_helper.h"

namespace quorvel {

/// What the launcher asks of the application's Java classes.
struct AndroidLauncherUtil {
  static void InstallApk(const std::string& stallPath) {
    if (!stallPath.empty()) AndroidHelper::CallClassStatic("com.common.InstallApk", "InstallApkFunc", {stallPath});
  }
  static void InstallApkFromGoogleplay() {
    AndroidHelper::CallClassStatic("com.common.InstallApk", "InstallAppFromGoogleplayFunc");
  }
  static void restartApk() {
    AndroidHelper::CallClassStatic("com.common.RestartApp", "restartApk", {AndroidHelper::CurActivity()});
  }
  static void CopyTextToClipboard(const std::string& copystr) {
    AndroidHelper::CallClassStatic("com.common.CopyToClipboard", "CopyTextToClipboard",
                                   {AndroidHelper::CurActivity(), copystr});
  }
};

}  // namespace quorvel
