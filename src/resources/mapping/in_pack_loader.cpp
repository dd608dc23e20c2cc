/*
 * Finds the pack of a resource by name and lets that pack create the object. `Init` first fills
 * the name table from the mapping files, in JSON or binary form, and then starts the inner pack
 * loader. A request goes from the name to the pack's name, from there to the inner loader, which
 * opens the pack synchronously, and last to the pack itself. `Update` and `Release` serve the
 * inner loader before the base class.
 */
#include "resources/mapping/in_pack_loader.h"

#include "engine/base/text/text.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "resources/damaged_game_data.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

// "maps/ui.json" becomes "maps/ui.byte"; a path with another ending is returned unchanged.
std::string BinaryPathOf(const std::string& path) {
  constexpr std::string_view kJson = ".json";
  return path.ends_with(kJson) ? path.substr(0, path.size() - kJson.size()) + ".byte" : path;
}

/// The bytes of each file that can be opened, by its path.
std::vector<std::pair<std::string, Bytes>> ReadBinaryFiles(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, Bytes>> contents;
  for (const std::string& path : paths) {
    // The resolved path is kept with the bytes for later reports. A file that can't be opened is
    // left out, so positions in the result may differ from those in `paths`.
    const std::string resolved = ResourceManager2::GetRealFileFullPath(BinaryPathOf(path));
    if (const Ref<FileStream> file = FileUtil::SafeOpenRead(resolved)) {
      contents.emplace_back(resolved, file->ReadAll());
    } else {
      Console::Error::WriteLine("FillMapping() cant find mappingFile:" + resolved);
    }
  }
  return contents;
}

/// The count that a file states, as far as a file of its size can hold that many names.
int ReadCapacity(ByteReader& reader) {
  const int64_t stated = reader.Read<int32_t>();
  // A stated 1000 with 400 bytes left gives 100, at 4 bytes a name, and a negative count gives 0.
  return static_cast<int>(std::clamp<int64_t>(stated, 0, reader.Remaining() / sizeof(int32_t)));
}

// The counts size nothing, so they need no check beforehand, and a cut file gives every name before the cut.
// Answers whether the file ends as it should.
bool ReadPacks(ByteReader& reader, HashCodeMapping& table) {
  // For each pack come its name, the bare hashes with their count, and the full names with theirs,
  // in the order in which `WritePack` writes them. The leading total must already have been taken
  // by `ReadCapacity`.
  for (int32_t packs = reader.Read<int32_t>(); packs > 0; --packs) {
    const std::string packName = reader.ReadString();
    for (int32_t left = reader.Read<int32_t>(); left > 0; --left) table.SetItemHash(reader.Read<int32_t>(), packName);
    for (int32_t left = reader.Read<int32_t>(); left > 0; --left) table.SetItem(reader.ReadString(), packName);
  }
  if (reader.Read<int32_t>() == PackFileMapping::MAGIC_NUMBER) return true;
  Console::Warning::WriteLine("======================fileEnd Error");
  return false;
}

}  // namespace

void InPackLoader::FillMapping(const std::vector<std::string>& paths, HashCodeMapping& table) {
  for (const std::string& path : paths) {
    const std::string resolved = ResourceManager2::GetRealFileFullPath(path);
    const std::optional<FileMapping> mapping = FileMapping::ReadJson(resolved);
    // An absent file is passed over without a report; only one that exists and gives no mapping is
    // reported.
    if (!mapping && files::IsFile(resolved)) DamagedGameData::Report(resolved, "does not parse");
    if (!mapping) continue;
    for (const FileMapping::Item& item : mapping->items) {
      for (const std::string& name : item.resourceNames) table.SetItem(name, item.packName);
    }
  }
  table.EndFill();
}

void InPackLoader::FillMappingByte(const std::vector<std::string>& paths, HashCodeMapping& table) {
  std::vector<std::pair<std::string, Bytes>> contents;
  // Declared outside the `try` so that the handler knows which file failed. If `ReadBinaryFiles`
  // itself throws, `contents` is still empty and no file is blamed.
  size_t reading = 0;
  try {
    contents = ReadBinaryFiles(paths);
    // The readers are kept because each is used twice: the first loop takes the leading total, and
    // the second goes on from the place where that stopped. In between, the table is sized once
    // for all files.
    std::vector<ByteReader> readers;
    for (const auto& [path, bytes] : contents) readers.emplace_back(bytes);
    int capacity = 0;
    for (reading = 0; reading < readers.size(); ++reading) capacity += ReadCapacity(readers[reading]);
    table.Resize(capacity);
    for (reading = 0; reading < readers.size(); ++reading) {
      // A wrong ending is only reported and the next file is still read, whereas a `Failure` ends
      // the loop for all files after it.
      if (!ReadPacks(readers[reading], table)) {
        DamagedGameData::Report(contents[reading].first, "does not end as a mapping does");
      }
    }
  } catch (const Failure& failure) {
    Console::Error::WriteLine(failure.what());
    if (reading < contents.size()) DamagedGameData::Report(contents[reading].first, failure.what());
  }
  // Reached after a failure as well, so the temporary tables are dropped and the entries read so
  // far stay usable.
  table.EndFill();
}

void InPackLoader::Init() {
  if (HashCodeMapping::UseJsonMapping()) {
    Console::WriteLine("File Exist FORCE_JSON_MAPPING.txt use Json Mapping");
    FillMapping(_GetMappingFilePaths(), _asset_pack_mappings);
  } else {
    FillMappingByte(_GetMappingFilePaths(), _asset_pack_mappings);
  }
  _packLoader->Init();
}

bool InPackLoader::Contains(const std::string& resourceName) {
  // Logs nothing for an unknown name, unlike `PackNameOf`, so it suits a mere question.
  return !resourceName.empty() && _asset_pack_mappings.ContainsKey(resourceName);
}

bool InPackLoader::GetBundlePath(const std::string& resourceName, std::string& packName) {
  const std::string* pack = PackNameOf(resourceName);
  packName = pack ? std::string_view(*pack) : std::string_view();
  return pack != nullptr;
}

const std::string* InPackLoader::PackNameOf(std::string_view resourceName) const {
  if (const std::string* pack = _asset_pack_mappings.GetPack(resourceName)) return pack;
  // The paths are the JSON names, even when the table was filled from the ".byte" files.
  Console::Error::WriteLine("resourceName not in config! resourceName={0}, configJson={1}", resourceName,
                            text::Join(_GetMappingFilePaths(), ", "));
  return nullptr;
}

Ref<Pack> InPackLoader::OpenPackOf(const std::string& resourceName) {
  // `GetBundlePath` has already logged an unknown name, so the callers just pass the null on.
  std::string packName;
  return GetBundlePath(resourceName, packName) ? _packLoader->CreateObjectSync(packName).As<Pack>() : nullptr;
}

Ref<ResourceObject> InPackLoader::CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) {
  const Ref<Pack> pack = OpenPackOf(resourceName);
  return pack ? pack->CreateObject(resourceName, rawObject) : nullptr;
}

Ref<ResourceObject> InPackLoader::CreateObjectSync(const std::string& resourceName) {
  const Ref<Pack> pack = OpenPackOf(resourceName);
  return pack ? pack->CreateObjectSync(resourceName) : nullptr;
}

void InPackLoader::Update() {
  if (_packLoader) _packLoader->Update();
  RoutineLoader::Update();
}

bool InPackLoader::Release() {
  // Moving the loader out first leaves `_packLoader` empty while the inner release runs, so a
  // second `Release` or a later `Update` skips it.
  if (const Ref<PackLoader> inner = std::move(_packLoader)) inner->Release();
  return RoutineLoader::Release();
}

}  // namespace quorvel
