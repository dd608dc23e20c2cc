/*
 * Reads, edits and writes the JSON lists that say how to reach a resource version, and forms the
 * relative paths of the files they lead to. SerilizeFromFile hands the version file's appVersion
 * down to its points, because GetPatchFileName needs it for an application's path. AddPatchPoint
 * sorts the list by target version whenever it appends, and the application lookups take the first
 * match in that order. DescribePatchFiles tells the reflection registry which fields the records
 * have.
 */
#include "launcher/versions/patch_version.h"

#include "engine/reflect/registry.h"
#include "foundation/download_limits.h"
#include "foundation/persistence/json_serializer.h"
#include "sdk/android/android_helper.h"

namespace quorvel {
namespace {

// Indexed by PointType, so the order must follow the enum: Patch has the value 1 and gives
// "patch". GetPointType compares against the same words.
constexpr const char* kTypeNames[] = {"app", "patch", "obb"};

/// A missing file throws the file system's error; one above `maxBytes` is refused unread.
std::optional<std::string> ReadWithin(std::string_view path, int64_t maxBytes) {
  // The size is asked only of an existing file, so a missing one goes on to ReadText and fails
  // there. A file of exactly `maxBytes` is still read whole.
  if (files::IsFile(path) && files::Size(path) > maxBytes) return ReadLimitedText(path, maxBytes);
  return files::ReadText(path);
}

}  // namespace

// The comparison is exact, so "App" or an empty type also ends up as Obb.
PointType PatchPoint::GetPointType() const {
  return type == "app" ? PointType::App : type == "patch" ? PointType::Patch : PointType::Obb;
}

// Only a patch's path depends on mFromVersion; the other two kinds are named by their target
// alone.
std::string PatchPoint::GetPatchFileName() const {
  if (GetPointType() == PointType::App) return PatchVersion::GenAppFilePath(appVersion, mToVersion);
  if (GetPointType() == PointType::Patch) return PatchVersion::GenPatchFilePath(mFromVersion, mToVersion);
  return PatchVersion::GenObbFilePath(obbName, mToVersion, AndroidHelper::GetPackageName());
}

void PatchPoint::SetPatchVersion(const PatchVersion& pv) { appVersion = pv.appVersion; }

std::optional<PatchVersion> PatchVersion::SerilizeFromFile(std::string_view path, int64_t maxBytes) {
  const std::optional<std::string> json = ReadWithin(path, maxBytes);
  if (!json) return std::nullopt;
  std::optional<PatchVersion> read = JsonUtil::FromJson<PatchVersion>(*json, path);
  if (!read) return read;
  // A point's appVersion is not among its described fields, so it has to be filled in after
  // parsing. Without this step an application with target 7 would get the path
  // "app/quorvel_.7.apk".
  for (PatchPoint& point : read->data) point.SetPatchVersion(*read);
  return read;
}

void PatchVersion::SaveTo(std::string_view path) const {
  const std::string json = JsonUtil::ToJson(*this);
  // Checked before the write, so that a failed conversion leaves whatever lies at `path` as it
  // was.
  if (json.empty()) Fail<FormatFailure>("The version file {} cannot be formed", path);
  files::WriteText(path, json);
}

void PatchVersion::AddPatchPoint(PointType type, int32_t from, int32_t to, int64_t size, std::string md5,
                                 std::string url, std::string obbName) {
  // The point copies the appVersion that the version file has at this moment; changing it later
  // does not reach points already listed.
  const PatchPoint added{kTypeNames[static_cast<int>(type)], from, to, size, md5, url, obbName, appVersion};
  const auto listed = std::ranges::find_if(
      data, [&](const PatchPoint& point) { return point.mFromVersion == from && point.mToVersion == to; });
  // A replacement has the same mToVersion as the point it overwrites, so the order holds without
  // sorting. Expansion files are appended even when both versions match, so several that differ in
  // obbName can stand side by side.
  if (type != PointType::Obb && listed != data.end()) {
    *listed = added;
  } else {
    data.push_back(added);
    Sort();
  }
}

// The sort is stable, so points with the same target keep the order in which they were added. That
// order decides which of several such application points GetAppPoint returns.
void PatchVersion::Sort() { std::ranges::stable_sort(data, {}, &PatchPoint::mToVersion); }

// Collects the versions that points start from or lead to, then keeps a patch only if its target
// is the next known version above its start. With 1 to 2, 2 to 3 and 1 to 3 listed, the version
// after 1 is 2, so 1 to 3 goes. Points from kAnyVersion stay, having no particular start to jump
// from.
void PatchVersion::RemoveJumpPoints() {
  std::set<int32_t> known;
  for (const PatchPoint& point : data) known.insert({point.mFromVersion, point.mToVersion});
  std::erase_if(data, [&](const PatchPoint& point) {
    const auto next = known.upper_bound(point.mFromVersion);
    return point.mFromVersion != PatchPoint::kAnyVersion && (next == known.end() || *next != point.mToVersion);
  });
}

// The pointer leads into `data`, so adding, sorting or removing points can leave it dangling or on
// another point.
const PatchPoint* PatchVersion::GetAppPoint() const {
  const auto found = std::ranges::find(data, PointType::App, &PatchPoint::GetPointType);
  return found == data.end() ? nullptr : &*found;
}

void PatchVersion::SetAppPoint(const PatchPoint& point) {
  const auto found = std::ranges::find(data, PointType::App, &PatchPoint::GetPointType);
  // The new point takes the old one's slot even if its mToVersion differs; the list is not sorted
  // again here.
  if (found != data.end()) *found = point;
}

bool PatchVersion::HasPatchPoint() const {
  return std::ranges::count(data, PointType::Patch, &PatchPoint::GetPointType) > 0;
}

std::string PatchVersion::GenVersionFilePath(int32_t version) {
  return fmt::format("patches/{0}/version_{0}.json", version);
}

// From 3 to 5 gives "patches/5/3_5.zip": the folder is named after the target, which puts the
// patch beside that version's check list.
std::string PatchVersion::GenPatchFilePath(int32_t from, int32_t to) {
  return fmt::format("patches/{1}/{0}_{1}.zip", from, to);
}

std::string PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(int32_t version) {
  return fmt::format("all_files_check_list_{0}.txt", version);
}

std::string PatchVersion::GenCheckListFilePath(int32_t to) {
  return fmt::format("patches/{0}/{1}", to, Gen_ALL_FILES_CHECK_LIST_FILE_NAME(to));
}

std::string PatchVersion::GenAppFilePath(std::string_view appVersion, int32_t to) {
  return fmt::format("app/quorvel_{0}.{1}.apk", appVersion, to);
}

// The name "main", target 7 and package "a.b" give "patches/7/main.7.a.b.obb".
std::string PatchVersion::GenObbFilePath(std::string_view obbName, int32_t to, std::string_view packageName) {
  return fmt::format("patches/{1}/{0}.{1}.{2}.obb", obbName, to, packageName);
}

std::optional<PatchInfo> PatchInfo::CreateFromFile(std::string_view path, int64_t maxBytes) {
  const std::optional<std::string> json = ReadWithin(path, maxBytes);
  return json ? JsonUtil::FromJson<PatchInfo>(*json, path) : std::nullopt;
}

void PatchInfo::SaveToFile(std::string_view path) const { JsonSerializer::Serialize(path, *this); }

void DescribePatchFiles(reflect::Registry& types) {
  // PatchVersion stands for all four types, which are described together. A type added here is
  // covered by the same test.
  if (reflect::TypeOf<PatchVersion>().IsDescribed()) return;
  types.Struct<PatchPoint>("PatchPoint")
      .Field("type", &PatchPoint::type)
      .Field("mFromVersion", &PatchPoint::mFromVersion)
      .Field("mToVersion", &PatchPoint::mToVersion)
      .Field("mSize", &PatchPoint::mSize)
      .Field("mMd5", &PatchPoint::mMd5)
      .Field("updateUrl", &PatchPoint::updateUrl)
      .Field("obbName", &PatchPoint::obbName);
  types.Struct<PatchVersion>("PatchVersion")
      .Field("appVersion", &PatchVersion::appVersion)
      .Field("resVersion", &PatchVersion::resVersion)
      .Field("minAppVersion", &PatchVersion::minAppVersion)
      .Field("data", &PatchVersion::data);
  types.Struct<PatchInfo>("PatchInfo")
      .Field("fromeVersion", &PatchInfo::fromeVersion)
      .Field("toVersion", &PatchInfo::toVersion)
      .Field("data", &PatchInfo::data);
  types.Struct<PatchInfo::Item>("PatchInfo.Item")
      .Field("operation", &PatchInfo::Item::operation)
      .Field("name", &PatchInfo::Item::name)
      .Field("md5", &PatchInfo::Item::md5)
      .Field("path", &PatchInfo::Item::path);
}

}  // namespace quorvel
