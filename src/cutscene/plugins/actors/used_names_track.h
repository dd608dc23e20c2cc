#pragma once

#include <optional>

#include "cutscene/core/records/track_data.h"
#include "engine/base/lifetime/event.h"

namespace quorvel::cinema::plugins {

/// A track record that also stores the names that its keys use. Its collector, when one is set, gives the names anew
/// before each write. With `kCountIsOptional`, older records may end before the count, and a count of 0 or less keeps
/// the list; otherwise such a count empties it.
template <int kPropertyId, int kParamId, bool kCountIsOptional>
class UsedNamesTrackData : public TrackDataCustom {
 public:
  using Collector = Callback<std::vector<std::string>()>;

  int TypeId() const override { return kPropertyId; }
  int ParamTypeId() const override { return kParamId; }

  bool Equals(const StreamDataBase& other) const override {
    const auto* same = dynamic_cast<const UsedNamesTrackData*>(&other);
    return same && TrackDataCustom::Equals(other) && names == same->names;
  }

  /// May be absent, which differs from empty.
  std::optional<std::vector<std::string>> names;
  /// Held weakly, so a track that is gone collects nothing.
  Collector collector;

 protected:
  void OnRead(ByteReader& reader) override {
    TrackDataCustom::OnRead(reader);
    if (kCountIsOptional && !CanSave(reader)) return;
    const int count = ReadCountWithin(reader, 1);
    if (count <= 0) {
      if (!kCountIsOptional) names.emplace();
      return;
    }
    std::vector<std::string> read(static_cast<size_t>(count));
    for (std::string& name : read) ReadValue(reader, name);
    names = std::move(read);
  }

  void OnWrite(ByteWriter& writer) override {
    TrackDataCustom::OnWrite(writer);
    if (collector) names = collector();
    const std::vector<std::string> none;
    WriteValue(writer, names ? *names : none);
  }
};

}  // namespace quorvel::cinema::plugins
