#include "launcher/unpack/unpacker_enumerator.h"

#include "foundation/console.h"
#include "launcher/message_box.h"
#include "launcher/probes.h"
#include "launcher/unpack/entry_writer.h"

namespace quorvel {
namespace {

// A slice of 30 ms and pieces of `EntryWriter::kPieceSize` in place of 0.3 s and 512 bytes, because that is the faster
// for the player: a frame waits one slice and at most one piece more, not 0.3 s, while large pieces inflate far faster
// than small ones, and several small entries share one slice rather than taking a frame each, so that an archive of
// thousands of entries keeps the window smooth without taking thousands of frames.
constexpr std::chrono::milliseconds kSlice{30};

}  // namespace

Routine UnpackerEnumerator::Run() {
  const ZipReader archive(_zipPath);
  CollectUnpackItems(archive);
  while (_index < _total) {
    _currentFileName = archive.Entries()[_index].name;
    const int index = _index++;
    co_await UnpackOneFile(archive, index);
    if (!OccurError()) continue;
    co_await boxes::TellUnpackError("I18N_MsgTitle_Error", _diskFull);
    --_index;
  }
}

void UnpackerEnumerator::CollectUnpackItems(const ZipReader& archive) {
  _total = std::ssize(archive.Entries());
  for (const ZipEntryInfo& entry : archive.Entries()) _totalSize += entry.size;
}

Routine UnpackerEnumerator::UnpackOneFile(const ZipReader& archive, int index) {
  _unpackStatus = UnpackResult::None;
  _diskFull = false;
  std::optional<std::string> path;
  try {
    if (!archive.Entries()[index].IsDirectory()) path = GetOutputName(_currentFileName);
    if (!path) co_return;
    EntryWriter writer(archive, index, *path, _buffer);
    while (!writer.IsDone()) {
      _processSize += writer.WritePiece();
      if (std::chrono::steady_clock::now() < _sliceEnd) continue;
      co_await NextFrame{};
      _sliceEnd = std::chrono::steady_clock::now() + kSlice;
    }
  } catch (const std::exception& failure) {
    _unpackStatus = UnpackResult::IOExceptionThrowd;
    _diskFull = DiskSpaceChecker::IsFullDiskFailure(failure);
    Console::Error::WriteLine("unpack error, outputFullPath={0}, ex={1}", path.value_or(""), failure.what());
  }
}

}  // namespace quorvel
