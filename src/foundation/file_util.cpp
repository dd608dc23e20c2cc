/*
 * Wraps stream and path operations so that a thrown failure becomes a log line and an empty
 * result, then offers them to scripts. Each operation runs its body inside `Safely`, and copying
 * and moving by path share `Transfer`, which clears the destination first. The script bindings at
 * the end resolve a path through `Folders::OwnedPath` before they call the same operations, so a
 * refused path does not reach the file system through them.
 */
#include "foundation/file_util.h"

#include <algorithm>
#include <limits>

#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_reference.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

/// The result of `work`, or the empty one of its type after a failure.
template <class Work>
std::invoke_result_t<Work> Safely(Work work) {
  // The empty result follows from the lambda's return type: false for a bool, 0 for an int, a null
  // reference or an empty optional. Only exceptions derived from `std::exception` are caught;
  // others pass through.
  try {
    return work();
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    return {};
  }
}

bool Transfer(std::string_view source, std::string_view destination,
              void (*transfer)(std::string_view, std::string_view)) {
  return Safely([&] {
    // The source is tested before the destination is touched, so a missing source leaves an
    // existing destination in place.
    if (!files::IsFile(source)) return false;
    // This has to come before the deletion below, which would otherwise remove the only copy when
    // both paths lead to one file.
    if (files::IsSameFile(source, destination)) {
      Fail<IoFailure>("source and destination are the same file: {}", destination);
    }
    // `SafeDelete` catches and logs its own failures, so a destination that cannot be removed
    // arrives here as false and ends the transfer.
    if (files::IsFile(destination) && !FileUtil::SafeDelete(destination)) return false;
    transfer(source, destination);
    return true;
  });
}

}  // namespace

Ref<FileStream> FileUtil::SafeOpenWrite(std::string_view path) {
  return Safely([&] { return MakeRef<FileStream>(path, files::File::Mode::Replace); });
}

Ref<FileStream> FileUtil::SafeOpenRead(std::string_view path) {
  return Safely([&] { return files::IsFile(path) ? MakeRef<FileStream>(path) : nullptr; });
}

void FileUtil::SafeClose(const Ref<FileStream>& stream) {
  // The lambda returns a value only because `Safely` needs a type it can build from `{}`, which
  // void is not; the result is dropped.
  if (stream)
    Safely([&] {
      stream->Close();
      return true;
    });
}

bool FileUtil::SafeDelete(std::string_view path) {
  return Safely([&] { return files::IsFile(path) && files::Remove(path); });
}

bool FileUtil::SafeCopy(std::string_view source, std::string_view destination) {
  return Transfer(source, destination, files::Copy);
}

bool FileUtil::SafeMove(std::string_view source, std::string_view destination) {
  return Transfer(source, destination, files::Move);
}

int FileUtil::SafeCopy(const Ref<FileStream>& source, Bytes* destination, Bytes* buffer) {
  return Safely([&] {
    if (!source) Fail<NullFailure>("source stream is null!");
    if (!destination) Fail<NullFailure>("destination buffer is null!");
    const int64_t length = source->Size();
    // The signed size is compared, since the length is a signed 64-bit number. A destination of
    // exactly the stream's length is enough.
    if (std::ssize(*destination) < length) {
      Fail<RangeFailure>("destination buffer smaller then source stream length! src={0}, dst={1}", length,
                         destination->size());
    }
    // The byte count is answered as an int, so the length must fit one; the largest int itself is
    // refused too.
    if (length >= std::numeric_limits<int>::max()) Fail<RangeFailure>("huge stream is unsurpported! src={0}", length);

    // A buffer larger than the destination is left unused: with 100 bytes of destination and a
    // 4096-byte buffer, the stream is read straight into the destination.
    if (!buffer || destination->size() < buffer->size()) {
      return static_cast<int>(source->Read(std::span(*destination).first(length)));
    }
    size_t total = 0;
    // A count of 0 ends the loop. A 10-byte stream through a 4-byte buffer gives 4, 4 and 2, then
    // 0, for a total of 10.
    while (const size_t count = source->Read(*buffer)) {
      // The length was checked before reading, but the file may have grown since; growth that
      // still fits is accepted. `total` never exceeds the destination's size, so the subtraction
      // cannot wrap, and the check must precede the copy to keep it within bounds.
      if (count > destination->size() - total) Fail<IoFailure>("{} grew while it was read", source->Path());
      std::copy_n(buffer->begin(), count, destination->begin() + total);
      total += count;
    }
    return static_cast<int>(total);
  });
}

std::optional<std::string> FileUtil::CreateDirectory(std::string_view path) {
  return Safely([&] {
    // Without this, the first step of a relative path would be dropped and the rest made at the root.
    if (!path.starts_with('/')) Fail<IoFailure>("CreateDirectory takes an absolute path, not \"{}\"", path);
    std::optional<std::string> lastCreated;
    const std::vector<std::string> components = text::Split(path, '/');
    std::string prefix;
    // Splitting "/a/b" puts an empty text before the first slash, so the walk starts at 1. If only
    // "/a" exists, "/a/b/c" makes "/a/b" and then "/a/b/c", and answers the latter.
    for (size_t i = 1; i < components.size(); ++i) {
      prefix += '/' + components[i];
      // When every folder exists already, nothing is recorded and the answer is none, the same
      // value as after a failure; only the log tells them apart.
      if (files::IsFolder(prefix)) continue;
      files::CreateFolder(prefix);
      lastCreated = prefix;
    }
    return lastCreated;
  });
}

void DescribeFileUtil(reflect::Registry& types) {
  types.Class<FileStream>("FileStream")
      .Property("Length", [](FileStream& stream) { return stream.Size(); })
      .Method("ReadAll", [](FileStream& stream) { return std::string(AsText(stream.ReadAll())); })
      .Method("Write", [](FileStream& stream, std::string_view bytes) { stream.Write(AsBytes(bytes)); });
  // A script reaches only the game's own folders; each refusal is logged and gives the operation's failure value.
  using Text = std::string_view;
  types.StaticClass("FileUtil")
      .StaticMethod("SafeOpenWrite",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write);
                      return owned ? FileUtil::SafeOpenWrite(*owned) : nullptr;
                    })
      .StaticMethod("SafeOpenRead",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read);
                      return owned ? FileUtil::SafeOpenRead(*owned) : nullptr;
                    })
      .StaticMethod("SafeClose", &FileUtil::SafeClose)
      .StaticMethod("SafeDelete",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write);
                      return owned && FileUtil::SafeDelete(*owned);
                    })
      .StaticMethod("SafeCopy",
                    [](Text source, Text destination) {
                      const std::optional<std::string> from = Folders::OwnedPath(source, PathUse::Read);
                      // The destination is resolved only once the source is granted, so a refused
                      // source does not log a second refusal.
                      const std::optional<std::string> to =
                          from ? Folders::OwnedPath(destination, PathUse::Write) : std::nullopt;
                      return to && FileUtil::SafeCopy(*from, *to);
                    })
      .StaticMethod(
          "SafeCopy",
          [](const Ref<FileStream>& source, ScriptTable destination, ScriptTable buffer) {
            // Arrays reach scripts as tables, so the caller's table is filled in place.
            std::optional<Bytes> into, through;
            // Without a destination table `into` stays empty and the operation gets a null
            // pointer, which it logs and answers with 0. The loop below then never reads `into`.
            if (destination) into.emplace(std::max(destination.Length(), 0));
            if (buffer) through.emplace(std::max(buffer.Length(), 0));
            const int count = FileUtil::SafeCopy(source, into ? &*into : nullptr, through ? &*through : nullptr);
            // Script tables count from 1, so byte 0 goes to key 1. Entries past the count keep
            // their old values.
            for (int i = 0; i < count; ++i) destination.Set(i + 1, int{(*into)[i]});
            return count;
          },
          Defaults(ScriptTable()))
      .StaticMethod("SafeMove",
                    [](Text source, Text destination) {
                      // A move takes the file away from its source, so the source needs write
                      // access here, where a copy asks only for read access.
                      const std::optional<std::string> from = Folders::OwnedPath(source, PathUse::Write);
                      const std::optional<std::string> to =
                          from ? Folders::OwnedPath(destination, PathUse::Write) : std::nullopt;
                      return to && FileUtil::SafeMove(*from, *to);
                    })
      .StaticMethod("CreateDirectory", [](Text path) {
        // A relative path is refused by the operation itself, with its own line.
        const std::optional<std::string> owned =
            path.starts_with('/') ? Folders::OwnedPath(path, PathUse::Write) : std::string(path);
        return owned ? FileUtil::CreateDirectory(*owned) : std::nullopt;
      });
}

}  // namespace quorvel
