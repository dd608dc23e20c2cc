#include "launcher/unpack/entry_writer.h"

#include <algorithm>
#include <cerrno>

#include "engine/base/system_failure.h"
#include "engine/platform/home_files.h"

namespace quorvel {

void MadeFolders::Make(const std::string& folder) {
  if (_made.contains(folder)) return;
  files::CreateFolder(HomeFiles::MakeWay(folder, HomeFiles::Way::Folder));
  _made.insert(folder);
}

EntryWriter::EntryWriter(const ZipReader& archive, size_t index, std::string outputFullPath, Bytes& buffer,
                         MadeFolders* folders, uint64_t wholeUpTo)
    : _archive(archive), _index(index), _path(std::move(outputFullPath)) {
  const uint64_t size = archive.Entries()[index].size;
  const bool whole = size <= std::max<uint64_t>(kPieceSize, std::min(wholeUpTo, ZipReader::kMostInMemory));
  const size_t pieceSize = whole ? size : kPieceSize;
  if (buffer.size() < pieceSize) buffer.resize(pieceSize);
  _piece = {buffer.data(), pieceSize};
  if (!whole) _stream.emplace(archive, index);
  const std::string folder = files::Parent(_path);
  // Unnamed in the entry's folder until it is whole, so that nothing planted beside the entry can take the bytes
  // elsewhere, and a kill leaves nothing of it.
  const auto create = [&] { _file = files::ReplacingFile(_path); };
  if (folder.empty()) {
    create();
  } else if (!folders) {
    files::CreateFolder(HomeFiles::MakeWay(folder, HomeFiles::Way::Folder));
    create();
  } else {
    folders->Make(folder);
    try {
      create();
    } catch (const SystemFailure& failure) {
      if (failure.code != ENOENT) throw;
      // Removed since it was made.
      folders->Forget(folder);
      folders->Make(folder);
      create();
    }
  }
}

size_t EntryWriter::WritePiece() {
  const size_t count = _stream ? _stream->Read(_piece) : _archive.Read(_index, _piece);
  _file.Write(_piece.first(count));
  if (!_stream || count == 0) {
    // What of the wrong kind holds the entry's name goes, so that the file can take it.
    HomeFiles::MakeWay(_path, HomeFiles::Way::File);
    _file.Close();
  }
  return count;
}

}  // namespace quorvel
