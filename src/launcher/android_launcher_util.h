#pragma once

#include <string>

namespace quorvel {

/// What the launcher asks of the application's Java classes.
struct AndroidLauncherUtil {
  static void InstallApk(const std::string& stallPath);
  static void InstallApkFromGoogleplay();
  static void restartApk();
  static void CopyTextToClipboard(const std::string& copystr);
};

}  // namespace quorvel
