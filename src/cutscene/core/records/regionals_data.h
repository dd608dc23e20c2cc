#pragma once

#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/math/math.h"

namespace quorvel::cinema {

/// A file of its own: the stages and regions in which each cutscene applies. A damaged one throws.
struct CinemaRegionalsData {
  /// Of the file, of each entry and of each region; nothing more is read of one with another version.
  static constexpr int Version = 1;

  /// A sphere (the first point and the radius) or a box face (four corners).
  struct RegionData {
    void Read(ByteReader& reader);
    void Write(ByteWriter& writer) const;

    /// Not stored.
    int region_id = 0;
    Vec3 pos_param_1, pos_param_2, pos_param_3, pos_param_4;
    float pos_param_5 = 0;
  };

  struct Data {
    void Read(ByteReader& reader);
    void Write(ByteWriter& writer) const;

    int cinema_id = 0;
    std::vector<int> stage_ids;
    std::vector<RegionData> region_list;
  };

  void Read(ByteView file);
  Bytes Write() const;

  std::vector<Data> data;
};

}  // namespace quorvel::cinema
