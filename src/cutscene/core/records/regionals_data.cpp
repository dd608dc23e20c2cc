/*
 * Reads and writes the regions of cutscenes as nested counted lists: the file holds entries, and
 * an entry holds stage ids and regions. The file, each entry and each region open with their own
 * version number, checked before anything else of them is read.
 */
#include "cutscene/core/records/regionals_data.h"

#include "cutscene/core/records/stream_data.h"

namespace quorvel::cinema {

namespace {

/// A count below 1 leaves the list as it was.
template <class T>
void ReadItems(ByteReader& reader, std::vector<T>& items) {
  const int count = reader.Read<int32_t>();
  // Cleared before the first item is read, so a failure part-way leaves the items read so far, not
  // the old list.
  if (count > 0) items.clear();
  for (int i = 0; i < count; ++i) {
    T item;
    item.Read(reader);
    items.push_back(std::move(item));
  }
}

template <class T>
void WriteItems(ByteWriter& writer, const std::vector<T>& items) {
  writer.WriteCount(items.size());
  for (const T& item : items) item.Write(writer);
}

}  // namespace

void CinemaRegionalsData::RegionData::Read(ByteReader& reader) {
  if (reader.Read<int32_t>() != Version) return;
  for (Vec3* point : {&pos_param_1, &pos_param_2, &pos_param_3, &pos_param_4}) ReadValue(reader, *point);
  // Read for a box face too, as the four points are for a sphere, so the layout does not depend on
  // the shape.
  ReadValue(reader, pos_param_5);
}

void CinemaRegionalsData::RegionData::Write(ByteWriter& writer) const {
  WriteValue(writer, Version);
  for (const Vec3& point : {pos_param_1, pos_param_2, pos_param_3, pos_param_4}) WriteValue(writer, point);
  WriteValue(writer, pos_param_5);
}

void CinemaRegionalsData::Data::Read(ByteReader& reader) {
  if (reader.Read<int32_t>() != Version) return;
  ReadValue(reader, cinema_id);
  // As in ReadItems, a count below 1 keeps the present ids.
  if (const int count = reader.Read<int32_t>(); count > 0) stage_ids = reader.ReadArray<int>(count);
  ReadItems(reader, region_list);
}

void CinemaRegionalsData::Data::Write(ByteWriter& writer) const {
  WriteValue(writer, Version);
  WriteValue(writer, cinema_id);
  WriteValue(writer, stage_ids);
  WriteItems(writer, region_list);
}

void CinemaRegionalsData::Read(ByteView file) {
  ByteReader reader(file);
  // With another version the present data stays as it was.
  if (reader.Read<int32_t>() == Version) ReadItems(reader, data);
}

Bytes CinemaRegionalsData::Write() const {
  ByteWriter writer;
  WriteValue(writer, Version);
  WriteItems(writer, data);
  return writer.Take();
}

}  // namespace quorvel::cinema
