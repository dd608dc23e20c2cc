/*
 * Keeps idle records by class, so that a node can take a used one instead of making another.
 * Check-ins and reuses put off a pool's expiry, and the tick drops expired pools with their
 * records.
 */
#include "stage/records/record_pools.h"

#include "engine/scene/time.h"
#include "foundation/engine_util.h"
#include "stage/records/mesh_records.h"
#include "stage/records/stage_items.h"
#include "stage/records/water_records.h"

namespace quorvel {

EditorDataPool::EditorDataPool(RecordType type, int maxSize)
    : _maxSize(maxSize), _editorDataType(type), _liveTime(Time::RealTime() + inExpirationTime) {}

Ref<EditorData> EditorDataPool::CheckOut() {
  if (!_queue.empty()) {
    _liveTime = Time::RealTime() + outExpirationTime;
    Ref<EditorData> record = std::move(_queue.front());
    _queue.pop_front();
    return record;
  }
  // Making a new record leaves the expiry alone; only a reuse above extends it.
  if (_editorDataType == &reflect::TypeOf<StageItemTarget>()) return StageItemTarget::CreateTarget();
  if (_editorDataType == &reflect::TypeOf<LodMesh>()) return LodMesh::CreateTarget();
  if (_editorDataType == &reflect::TypeOf<CombineData>()) return CombineData::CreateTarget();
  if (_editorDataType == &reflect::TypeOf<OceanMesh>()) return OceanMesh::CreateTarget();
  return nullptr;
}

bool EditorDataPool::CheckIn(const Ref<EditorData>& record) {
  if (!record || Count() >= _maxSize) return false;
  _queue.push_back(record);
  // The maximum keeps a longer life won by a check-out: taken at 100 the pool lives to 160, and a
  // return at 110, worth 140, must not shorten that.
  _liveTime = std::max(_liveTime, Time::RealTime() + inExpirationTime);
  return true;
}

void EditorDataPools::Recycle(const Ref<EditorData>& record, RecordType type) {
  // Null is turned away before a pool is made for it. A full pool simply does not keep the record.
  if (record) _GetPool(type, true)->CheckIn(record);
}

void EditorDataPools::Tick() {
  const float now = EngineUtil::realtimeSinceStartup();
  _nameMap.RemoveIf([&](RecordType, const EditorDataPool& pool) { return pool.LiveTime() < now; });
}

EditorDataPool* EditorDataPools::_GetPool(RecordType type, bool create) {
  EditorDataPool* pool = _nameMap.Find(type);
  return pool || !create ? pool : &_nameMap.Add(type, {type, PoolMaxCacheSize});
}

}  // namespace quorvel
