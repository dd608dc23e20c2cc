#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/raw_bytes.h"
#include "resources/loading/pack.h"

// The zip kinds of the pack machinery. A pack that is used both at once and by request is open twice: the first way
// knows it by its bare name, the second with ".zip".

namespace quorvel {

class FileStream;
class RFile;
class RFileBundle;

/// An open zip pack; its raw object is an `RFileBundle`, and those of its items are `RFile`s.
class RFilePack final : public Pack {
 public:
  RFilePack(std::string packName, const Ref<RFileBundle>& bundle, ResourceObjectManager& manager);

  /// None once the pack is released.
  Ref<RFileBundle> _RFileBundle() const;
  /// Reads an entry; none when it is missing or damaged.
  Ref<RFile> ExtractRawObject(const std::string& resourceName) const;
  /// The bytes that making the entry's item, as `CreateObjectSync` does, and releasing it at once would give, with the
  /// same counts and logs afterwards; an entry whose item is not made already is read without making it.
  std::optional<RawBytes> ReadBytes(std::string_view resourceName);
};

/// The bytes of the raw file of an item that its caller has just been handed, which it then releases at once; none
/// without them. A failure to take them is logged.
std::optional<RawBytes> TakeBytesOnce(const Ref<ResourceObject>& item, std::string_view resourceName);

class RFilePackItem final : public PackItem {
 public:
  using PackItem::PackItem;
};

class RFilePackManager final : public PackManager {
 private:
  Ref<Object> _CreateRawObject(const std::string& packName) override;
  Ref<ResourceObject> _CreateObject(const std::string& packName, const Ref<Object>& rawObject) override;
  void _DestroyRawObject(const Ref<Object>& rawObject) override;
};

class RFilePackLoader final : public PackLoader {
 public:
  using PackLoader::PackLoader;

  LoaderType Type() const override { return LoaderType::ZipFile; }

 private:
  Ref<RequestBase> _CreateRequest(const std::string& packName) override;
};

/// Loaded from the start: it opens the file, and makes the pack when that is first asked for.
class RFilePackRequest final : public PackRequest {
 public:
  RFilePackRequest(const std::string& packName, PackLoader& loader, const std::string& fullPath);

  /// None when the file could not be opened, and once the request has no reference left. A damaged pack throws.
  Ref<RFilePack> ToRFilePack();

 private:
  float _Progress() override { return 1; }
  bool _IsLoaded() override { return true; }
  void _DoRelease() override;

  Ref<FileStream> _fs;
  std::string _indexFile;
  Ref<RFilePack> _pack;
};

}  // namespace quorvel
