#include "launcher/unpack/entry_writer.h"

namespace quorvel {

EntryWriter::EntryWriter(const ZipReader& archive, size_t index, std::string outputFullPath, Bytes& buffer)
    : _archive(archive), _index(index), _path(std::move(outputFullPath)) {
  const uint64_t size = archive.Entries()[index].size;
  const size_t pieceSize = std::min<uint64_t>(size, kPieceSize);
  if (buffer.size() < pieceSize) buffer.resize(pieceSize);
  _piece = {buffer.data(), pieceSize};
  if (size > kPieceSize) _stream.emplace(archive, index);
  if (const std::string folder = files::Parent(_path); !folder.empty()) files::CreateFolder(folder);
  _file = files::File(_path + std::string(_s_tempext), files::File::Mode::Create);
}

size_t EntryWriter::WritePiece() {
  const size_t count = _stream ? _stream->Read(_piece) : _archive.Read(_index, _piece);
  _file.Write(_piece.first(count));
  if (!_stream || count == 0) {
    _file.Close();
    files::Move(_path + std::string(_s_tempext), _path);
  }
  return count;
}

}  // namespace quorvel
