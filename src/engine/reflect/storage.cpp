/*
 * Creates, copies and destroys values whose type is known only at run time, and carries out calls
 * on them. `PrepareArgument` finds or converts an address for each parameter, then `CallThunk`
 * makes the call; both put temporaries in the same `Scratch`, which must outlive the views they
 * return. Temporaries that may need cleaning up are chained through headers, which `Release`
 * follows backwards.
 */
#include "engine/reflect/storage.h"

#include <cstring>

namespace quorvel::reflect {
namespace {

const Lifecycle& LifecycleOf(const TypeInfo& type) {
  if (type.lifecycle) return *type.lifecycle;
  if (type.IsDescribed()) Fail<CastFailure>("{} cannot be held by value", type.Name());
  Fail<CastFailure>("{} has not been described", type.Name());
}

}  // namespace

size_t SizeOf(const TypeInfo& type) { return LifecycleOf(type).size; }

void ConstructAt(const TypeInfo& type, void* at) {
  const Lifecycle& lifecycle = LifecycleOf(type);
  if (lifecycle.construct) return lifecycle.construct(at);
  if (!lifecycle.trivial) Fail<CastFailure>("{} has no plain constructor", type.Name());
  // A trivial type without a constructor of its own starts as all zero bytes.
  std::memset(at, 0, lifecycle.size);
}

void CloneAt(const TypeInfo& type, void* at, const void* from) {
  const Lifecycle& lifecycle = LifecycleOf(type);
  if (lifecycle.clone) return lifecycle.clone(at, from);
  if (!lifecycle.trivial) Fail<CastFailure>("{} cannot be copied", type.Name());
  std::memcpy(at, from, lifecycle.size);
}

void DestroyAt(const TypeInfo& type, void* at) {
  if (type.lifecycle->destroy) type.lifecycle->destroy(at);
}

void* Scratch::Reserve(const TypeInfo& type) {
  const Lifecycle& lifecycle = LifecycleOf(type);
  // Rounds up to a multiple of 16, so 20 becomes 32. This keeps `_used`, and so the next place,
  // aligned.
  const size_t size = (lifecycle.size + 15) & ~size_t{15};
  // Trivial values get no header, as there is nothing to destroy. `Own` relies on such types
  // having no `destroy`, since it would write to that header.
  if (lifecycle.trivial && _used + size <= sizeof _bytes) return _bytes + std::exchange(_used, _used + size);

  const bool fits = _used + sizeof(Header) + size <= sizeof _bytes;
  void* place =
      fits ? _bytes + std::exchange(_used, _used + sizeof(Header) + size) : operator new(sizeof(Header) + size);
  // `destroy` stays null until `Own`. If construction throws in between, `Release` frees the room
  // without destroying a value that never existed.
  _last = new (place) Header{_last, nullptr, !fits};
  return _last + 1;
}

View Scratch::Own(const TypeInfo& type, void* reserved) {
  if (type.lifecycle->destroy) (static_cast<Header*>(reserved) - 1)->destroy = type.lifecycle->destroy;
  return {type, reserved};
}

View Scratch::Default(const TypeInfo& type) {
  void* place = Reserve(type);
  ConstructAt(type, place);
  return Own(type, place);
}

View Scratch::Copy(const View& from) {
  void* place = Reserve(from.Type());
  CloneAt(from.Type(), place, from.Address());
  return Own(from.Type(), place);
}

View Scratch::Convert(const TypeInfo& type, const View& from) {
  if (from && from.Type() == type) return Copy(from);
  const View converted = Default(type);
  converted.Assign(from);
  return converted;
}

void Scratch::Release() {
  while (Header* header = _last) {
    // Unlinked first, because the header may be freed below.
    _last = header->previous;
    if (header->destroy) header->destroy(header + 1);
    if (header->isOnHeap) operator delete(header);
  }
}

void* PrepareArgument(const Parameter& parameter, const View& given, Scratch& scratch) {
  const TypeInfo& type = *parameter.type;
  if (type.kind == Kind::Class) {
    View instance = given;
    // Looks through wrappers until it reaches an object; objects are passed in place, never
    // copied.
    while (instance && instance.Type().kind != Kind::Class && instance.Type().kind != Kind::Struct) {
      instance = instance.Inner();
    }
    if (!instance) Fail<NullFailure>("expected {}, got none", type.Name());
    void* address = instance.AddressAs(type);
    if (!address) Fail<CastFailure>("expected {}, got {}", type.Name(), instance.ActualType().Name());
    return address;
  }
  // A parameter taken by `Reference` always gets a copy, so the function's changes do not reach
  // `given` itself.
  if (given && given.Type() == type && parameter.passing != Passing::Reference) return given.Address();
  return scratch.Convert(type, given).Address();
}

View CallThunk(const Signature& signature, const void* code, void* self, void* const* arguments, Scratch& scratch) {
  const TypeInfo& type = *signature.result.type;
  // For a reference the thunk stores an address in `referred`; for void it stores nothing and the
  // view's address stays null.
  if (signature.result.passing != Passing::Copy || type.kind == Kind::Void) {
    void* referred = nullptr;
    signature.thunk(code, self, arguments, &referred);
    return {type, referred};
  }
  void* result = scratch.Reserve(type);
  signature.thunk(code, self, arguments, result);
  return scratch.Own(type, result);
}

}  // namespace quorvel::reflect
