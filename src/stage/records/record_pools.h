#pragma once

#include <deque>

#include "engine/base/ordered_map.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// A record's exact class.
using RecordType = const reflect::TypeInfo*;

/// Idle records of one class. They keep their content, so whoever takes one overwrites it.
class EditorDataPool {
 public:
  /// Seconds of life that a check-in and a check-out give the pool.
  static inline float inExpirationTime = 30;
  static inline float outExpirationTime = 60;

  EditorDataPool(RecordType type, int maxSize);

  /// The oldest idle record; else a new one of the four classes that nodes stream, or none.
  Ref<EditorData> CheckOut();
  /// False when the pool is full.
  bool CheckIn(const Ref<EditorData>& record);
  void Clear() { _queue.clear(); }
  int Count() const { return static_cast<int>(_queue.size()); }
  /// The real time at which it expires.
  float LiveTime() const { return _liveTime; }

 private:
  int _maxSize;
  RecordType _editorDataType;
  std::deque<Ref<EditorData>> _queue;
  float _liveTime;
};

class EditorDataPools {
 public:
  Ref<EditorData> Reuse(RecordType type) { return _GetPool(type, true)->CheckOut(); }
  void Recycle(const Ref<EditorData>& record, RecordType type);
  void ClearPool(RecordType type) { _nameMap.Remove(type); }
  void ClearPools() { _nameMap.Clear(); }
  void Release() { ClearPools(); }
  /// Drops the pools that have expired.
  void Tick();
  EditorDataPool* _GetPool(RecordType type, bool create);

  /// For the pools that are made from now on.
  int PoolMaxCacheSize = 20;

 private:
  OrderedMap<RecordType, EditorDataPool> _nameMap;
};

}  // namespace quorvel
