/*
 * Reads and writes a table of key values by frame and then by track; each level is a header block,
 * then its own fields, then a counted list of the next level.
 */
#include "cutscene/core/records/combin_data.h"

#include "cutscene/core/tracks/object_maker.h"

namespace quorvel::cinema {

void CinemaTrackCombinFrameData::Read(ByteReader& reader) {
  StreamDataBase::Read(reader);
  ReadValue(reader, timeStamp);
  _nodeParamDatas.assign(reader.ReadCount(kHeaderSize), nullptr);
  for (Ref<ParamData>& slot : _nodeParamDatas) {
    // Tracks differ in kind, so the stored type id picks the record through the installed maker.
    slot = ReadMade<ParamData>(reader, [](int typeId) { return InstalledMaker().MakeParam(typeId); });
  }
}

void CinemaTrackCombinFrameData::Write(ByteWriter& writer) {
  StreamDataBase::Write(writer);
  WriteValue(writer, timeStamp);
  WriteList(writer, _nodeParamDatas);
}

void CinemaTrackCombinData::Read(ByteReader& reader) {
  StreamDataBase::Read(reader);
  _frameDatas.assign(reader.ReadCount(kHeaderSize), nullptr);
  for (Ref<CinemaTrackCombinFrameData>& slot : _frameDatas) {
    // Frames are of one type and need no maker.
    slot = MakeRef<CinemaTrackCombinFrameData>();
    slot->Read(reader);
  }
}

void CinemaTrackCombinData::Write(ByteWriter& writer) {
  StreamDataBase::Write(writer);
  WriteList(writer, _frameDatas);
}

}  // namespace quorvel::cinema
