#pragma once

#include <cstddef>

#include "engine/reflect/view.h"

namespace quorvel::reflect {

/// The operations of a `Lifecycle`; each throws when the type lacks it.
size_t SizeOf(const TypeInfo& type);
void ConstructAt(const TypeInfo& type, void* at);
void CloneAt(const TypeInfo& type, void* at, const void* from);
void DestroyAt(const TypeInfo& type, void* at);

/// The temporaries of one call, destroyed with it, last first. The first few hundred bytes need no allocation.
class Scratch {
 public:
  Scratch() {}
  Scratch(const Scratch&) = delete;
  ~Scratch() {
    if (_last) Release();
  }

  /// Room for a value that the caller constructs and then hands to `Own`.
  void* Reserve(const TypeInfo& type);
  View Own(const TypeInfo& type, void* reserved);

  View Default(const TypeInfo& type);
  View Copy(const View& from);
  /// A `type` converted from `from`.
  View Convert(const TypeInfo& type, const View& from);

 private:
  struct alignas(16) Header {
    Header* previous;
    void (*destroy)(void*);
    bool isOnHeap;
  };

  void Release();

  alignas(16) std::byte _bytes[512];
  size_t _used = 0;
  Header* _last = nullptr;
};

/// No described function has more parameters.
inline constexpr size_t kMaxParameters = 32;

/// The address of `given` as an argument for `parameter`; a converted copy in `scratch` where it must be one.
void* PrepareArgument(const Parameter& parameter, const View& given, Scratch& scratch);

/// Calls through a thunk. The result lives in `scratch`, or where the function's reference points.
View CallThunk(const Signature& signature, const void* code, void* self, void* const* arguments, Scratch& scratch);

}  // namespace quorvel::reflect
