#include "launcher/game_home.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/platform/folders.h"
#include "engine/platform/md5.h"
#include "engine/platform/zip_reader.h"
#include "sdk/config/product_config.h"

namespace quorvel {
namespace {

/// Far more than any settings file holds, so that a damaged entry is never read whole.
constexpr uint64_t kMostSettingsBytes = 1 << 20;
constexpr size_t kMostNameLength = 40;

/// The product's name in the package's settings, or an empty text where there is none to read. This runs before the
/// engine starts, so nothing is logged: the launcher says what is wrong with the settings once it reads them.
std::string ProductName(const std::string& package) {
  try {
    const std::optional<std::string> text = PackagedLauncherSettings(package);
    const std::optional<Json> settings = text ? Json::TryParse(*text) : std::nullopt;
    if (!settings) return "";
    for (const Json& block : (*settings)["infos"].ItemsOrNone()) {
      if (block["type"].TextOr("") != "product_info") continue;
      for (const Json& pair : block["kvs"].ItemsOrNone()) {
        if (pair["k"].TextOr("") == "product_name") return pair["v"].TextOr("");
      }
    }
  } catch (const std::exception&) {
    // A package that does not read names no product.
  }
  return "";
}

/// Lower-case ASCII letters and digits, each other run of bytes one dash.
std::string FolderWord(std::string_view name) {
  std::string word;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool upper = c >= 'A' && c <= 'Z';
    if (kept || upper) {
      word += upper ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (!word.empty() && !word.ends_with('-')) {
      word += '-';
    }
    if (word.size() >= kMostNameLength) break;
  }
  while (word.ends_with('-')) word.pop_back();
  return word;
}

}  // namespace

std::optional<std::string> PackagedLauncherSettings(std::string_view package) {
  try {
    if (!files::IsFile(package)) return std::nullopt;
    const ZipReader zip{std::string(package)};
    const int32_t index = zip.Find(LauncherSetting::PathInZip);
    if (index < 0 || zip.Entries()[index].size > kMostSettingsBytes) return std::nullopt;
    return std::string(AsText(zip.Read(index)));
  } catch (const std::exception&) {
    return std::nullopt;  // a package that does not read holds no settings
  }
}

std::string GameFolderName(std::string_view content) {
  std::error_code error;
  const std::filesystem::path place = std::filesystem::weakly_canonical(files::Absolute(content), error);
  const std::string where = error ? files::Absolute(content) : place.string();
  std::string word = FolderWord(ProductName(files::Join(where, Folders::kPackageName)));
  if (word.empty()) word = FolderWord(files::Name(where));
  if (word.empty()) word = "game";
  return word + "-" + Md5::HexOf(where).substr(0, 8);
}

std::string DefaultGameHome(std::string_view content) {
  return files::Join(Folders::DefaultHome(), GameFolderName(content));
}

}  // namespace quorvel
