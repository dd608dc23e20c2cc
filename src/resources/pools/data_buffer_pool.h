#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/lifetime/global.h"
#include "resources/pools/pools_proxy.h"

namespace quorvel {

struct DataBuffer : Object {
  static constexpr int BUFFER_SIZE = 262144;

  std::vector<uint8_t> buffer = std::vector<uint8_t>(BUFFER_SIZE);
};

/// Chunks for reading large entries without allocating for each.
class DataBufferPoolManager final : public PoolsProxyBase<DataBuffer> {
 public:
  static DataBufferPoolManager& Instance() { return Global<DataBufferPoolManager>(); }

  void Init() override { SetPoolMaxCacheSize(400); }

 private:
  Ref<DataBuffer> _Creator() override { return MakeRef<DataBuffer>(); }
  void _Destroier(DataBuffer& chunk) override { chunk.buffer = std::vector<uint8_t>(); }
};

}  // namespace quorvel
