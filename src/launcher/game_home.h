#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// The name of the data folder that the game installed in `content` plays in by default: the product's name that its
/// package's launcher settings give (else the name of the folder), in lower case with a dash for anything but a letter
/// or a digit, then a dash and eight hexadecimal digits of where the game lies, since two installed games may bear one
/// name. As each application on a phone has its own data, no game meets another's files, notes or signed versions.
std::string GameFolderName(std::string_view content);

/// The text of the launcher settings in the installed package `package`, or none where it holds none that can be read.
/// Nothing is logged, so that it may run before the engine starts.
std::optional<std::string> PackagedLauncherSettings(std::string_view package);

/// The user's data folder for the game installed in `content` (`Folders::DefaultHome` with its `GameFolderName`).
std::string DefaultGameHome(std::string_view content);

}  // namespace quorvel
