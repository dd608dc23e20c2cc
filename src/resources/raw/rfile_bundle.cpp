#include "resources/raw/rfile_bundle.h"

#include "foundation/console.h"
#include "resources/damaged_game_data.h"
#include "resources/development/custom_static_data_source.h"
#include "resources/raw/rfile.h"
#include "resources/raw/zip_file_with_index.h"

namespace quorvel {

RFileBundle::RFileBundle(const Ref<FileStream>& stream, std::string indexPath) : _indexPath(std::move(indexPath)) {
  if (!stream) Fail<NullFailure>("The pack of {} cannot be opened", _indexPath);
  const std::string path = stream->Path();
  try {
    Open(std::move(static_cast<files::File&>(*stream)));
  } catch (const Failure& failure) {
    DamagedGameData::Report(path, failure.what());
    throw;
  }
}

RFileBundle::~RFileBundle() = default;

void RFileBundle::Open(files::File file) {
  _zipFile = files::IsFile(_indexPath) ? std::make_unique<ZipFileWithIndex>(std::move(file), _indexPath)
                                       : std::make_unique<ZipReader>(std::move(file));
}

int32_t RFileBundle::GetEntryIndex(std::string_view name) const {
  const auto* indexed = dynamic_cast<const ZipFileWithIndex*>(_zipFile.get());
  return indexed ? indexed->FindEntry(name) : Require(_zipFile).Find(name);
}

Ref<RFile> RFileBundle::LoadRFile(const std::string& name) {
  try {
    return RFile::Create(name, this, GetEntryIndex(name));
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    return nullptr;
  }
}

void RFileBundle::LoadRFile(RFile& file) {
  const ZipReader& archive = Require(_zipFile);
  try {
    file.SetBuffer(archive, *this);
  } catch (const std::exception& failure) {
    ReportDamage(failure);
    throw;
  }
}

std::optional<RawBytes> RFileBundle::ReadBytes(std::string_view name) const {
  try {
    const int32_t index = GetEntryIndex(name);
    return index == -1 ? std::nullopt : RFile::ReadOnce(Require(_zipFile), index, name);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    ReportDamage(failure);
    return std::nullopt;
  }
}

void RFileBundle::ReportDamage(const std::exception& failure) const {
  if (_zipFile) DamagedGameData::Report(_zipFile->Path(), failure.what());
}

void RFileBundle::Unload() {
  _zipFile.reset();
  _update.reset();
}

void RFileBundle::BeginUpdate() {
  if (!IsUpdating()) _update.emplace();
}

void RFileBundle::CommitUpdate() {
  if (!IsUpdating()) return;
  const ZipReader& archive = Require(_zipFile);
  const std::string path = archive.Path();
  ZipWriter writer(path);
  for (size_t index = 0; index < archive.Entries().size(); ++index) {
    if (!_update->Contains(archive.Entries()[index].name)) writer.Copy(archive, index);
  }
  for (const auto& [name, payload] : *_update) {
    if (payload) writer.Add(name, *payload);
  }
  // Entries move, so the old index must never be seen beside the new archive.
  const bool wasIndexed = files::Remove(_indexPath);
  writer.Finish();
  _update.reset();
  if (wasIndexed) ZipFileWithIndex::CreateIndexFile(path, _indexPath);
  Open(files::File(path));
}

void RFileBundle::Add(const Ref<FileStream>& stream, std::string_view name) {
  if (!IsUpdating()) return Console::Error::WriteLine("Call BeginUpdate first!");
  // An added entry is read through the one shared source, which holds no stream between adds.
  static CustomStaticDataSource s_streamWrapper;
  s_streamWrapper.SetStream(stream);
  const ScopeExit empty([] { s_streamWrapper.SetStream(nullptr); });
  _update->Set(name, ZipPayload::Pack(Require(s_streamWrapper.GetSource()).ReadAll()));
}

bool RFileBundle::Remove(std::string_view name) {
  if (!IsUpdating()) return false;
  const std::optional<ZipPayload>* change = _update->Find(name);
  const bool existed = change ? change->has_value() : Require(_zipFile).Find(name) >= 0;
  _update->Set(name, std::nullopt);
  return existed;
}

}  // namespace quorvel
