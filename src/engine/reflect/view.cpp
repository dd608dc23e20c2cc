/*
 * Reads and changes values through a pair of type and address, choosing the code by the kind or by
 * the function tables in TypeInfo. A view owns nothing, so whatever it shows must outlive it.
 * Numbers pass through int64_t or double, objects through GetObject and SetObject, and lists,
 * optionals, maps and sets through their access tables. References of any class are handled as
 * Ref<Object> or Handle<Object> with the typed pointer exchanged, so one piece of code serves them
 * all.
 */
#include "engine/reflect/view.h"

#include <bit>
#include <cstring>

#include "engine/base/math/numeric.h"
#include "engine/reflect/description.h"
#include "engine/reflect/layout.h"
#include "engine/reflect/storage.h"

namespace quorvel::reflect {
namespace {

// Copying bytes avoids reading through a pointer of the wrong type, as when an enum is read as an
// int32_t or a T* as a void*.
template <class T>
T Load(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

template <class T>
void Store(void* address, T value) {
  std::memcpy(address, &value, sizeof value);
}

// Every `Ref<T>` and `Handle<T>` is a pointer to the `T` followed by what does not depend on `T`. So one of `Object`,
// with that pointer exchanged, stands for them all.
template <class Reference>
class Borrowed {
 public:
  // No constructor runs, so nothing is counted. The reference at `address` must stay alive while
  // this is in use.
  explicit Borrowed(const void* address) { std::memcpy(static_cast<void*>(&_reference), address, sizeof(Reference)); }
  ~Borrowed() {}
  const Reference* operator->() const { return &_reference; }

 private:
  // A union does not destroy its member, so the borrowed reference is not released.
  union {
    Reference _reference;
  };
};

// Puts a reference to `object` at `address` and releases the one that was there. The new one is
// counted before the old one goes, so giving the same object again cannot free it in between.
template <class Reference>
void Exchange(void* address, Object* object, void* part) {
  Reference reference(object);
  const auto previous = Load<std::array<std::byte, sizeof(Reference)>>(address);
  std::memcpy(address, static_cast<void*>(&reference), sizeof reference);
  // The first pointer must be the address of the declared class inside the object, which can
  // differ from that of its Object part.
  Store(address, part);
  // The local now holds the old bytes, and its destructor releases them after `address` already
  // shows the new reference.
  std::memcpy(static_cast<void*>(&reference), &previous, sizeof reference);
}

void CopyRef(void* to, const void* from) {
  Exchange<Ref<Object>>(to, Borrowed<Ref<Object>>(from)->Owner(), Load<void*>(from));
}

[[noreturn]] void FailKind(const TypeInfo& type, std::string_view wanted) {
  Fail<CastFailure>("expected {}, got {}", wanted, type.Name());
}

const ListAccess& ListOf(const TypeInfo& type) {
  if (!type.list) FailKind(type, "a list");
  return *type.list;
}

const MapAccess& MapOf(const TypeInfo& type) {
  if (!type.map) FailKind(type, "a map");
  return *type.map;
}

// `scratch` may hold the converted key and dies on return. The set's `find` returns that key's
// address, so for a set the caller's view is given back instead; a map's value lies in the map
// itself.
View FindEntry(const View& map, const View& key, bool add) {
  const TypeInfo& type = map.Type();
  const MapAccess& access = MapOf(type);
  Scratch scratch;
  const void* exactKey = PrepareArgument({type.key, Passing::Copy}, key, scratch);
  void* found = access.find(map.Address(), exactKey, add);
  if (!found) return {};
  return type.kind == Kind::Set ? key : View(*type.element, found);
}

}  // namespace

// An all-zero Ref is empty. `clone` zeroes its target first because CopyRef releases what it finds
// there, and raw memory would be taken for a reference. `destroy` exchanges the reference for an
// empty one, which releases it.
constinit const Lifecycle detail::kRefLifecycle{
    .size = sizeof(Ref<Object>),
    .construct = [](void* at) { std::memset(at, 0, sizeof(Ref<Object>)); },
    .clone = [](void* at, const void* from) { CopyRef(std::memset(at, 0, sizeof(Ref<Object>)), from); },
    .assign = &CopyRef,
    .destroy = [](void* at) { Exchange<Ref<Object>>(at, nullptr, nullptr); },
};

// Only a polymorphic class or Object is asked for its run-time class; other types, and a null
// address, give the declared type.
const TypeInfo& View::ActualType() const {
  const bool isDynamic = _address && (_type->isPolymorphic || *_type == TypeOf<Object>());
  return isDynamic ? Layout::Of(_address).NearestClass() : *_type;
}

// A polymorphic object is searched by its run-time layout, so derived classes and interfaces are
// found too. A struct offers only its bases.
void* View::AddressAs(const TypeInfo& type) const {
  if (!_address || *_type == type) return _address;
  std::optional<ptrdiff_t> offset;
  if (_type->isPolymorphic || *_type == TypeOf<Object>()) {
    offset = Layout::Of(_address).OffsetOf(type);
  } else if (_type->kind == Kind::Struct) {
    offset = BaseOffset(NativeClass(*_type), type);
  }
  // An offset of 0 is a valid answer, so the optional is tested and not the number.
  return offset ? static_cast<char*>(_address) + *offset : nullptr;
}

int64_t View::GetInteger() const {
  if (_type->kind == Kind::Float) return ToInt<int64_t>(GetNumber());
  if (_type->kind != Kind::Integer && _type->kind != Kind::Enum && _type->kind != Kind::Bool) {
    FailKind(*_type, "a number");
  }
  // Small types are widened by their sign: the byte 0xFF gives -1 when signed and 255 when
  // unsigned.
  switch (_type->lifecycle->size) {
    case 1:
      return _type->isSigned ? int64_t{Load<int8_t>(_address)} : Load<uint8_t>(_address);
    case 2:
      return _type->isSigned ? int64_t{Load<int16_t>(_address)} : Load<uint16_t>(_address);
    case 4:
      return _type->isSigned ? int64_t{Load<int32_t>(_address)} : Load<uint32_t>(_address);
    default:
      // An unsigned 64-bit value keeps its bits, so the largest one comes out as -1. GetNumber
      // casts it back before converting.
      return Load<int64_t>(_address);
  }
}

double View::GetNumber() const {
  if (_type->kind == Kind::Float) return _type->lifecycle->size == 4 ? Load<float>(_address) : Load<double>(_address);
  const int64_t integer = GetInteger();
  return _type->isSigned ? static_cast<double>(integer) : static_cast<double>(static_cast<uint64_t>(integer));
}

void View::SetInteger(int64_t value) const {
  // The memcpy below takes the first bytes of `value`, which are the low ones only in this byte
  // order. Storing 300 in a uint8_t leaves 44.
  static_assert(std::endian::native == std::endian::little);
  if (_type->kind == Kind::Float) return SetNumber(static_cast<double>(value));
  // Copying the low byte would turn 256 into false, and 2 into a byte that is no valid bool.
  if (_type->kind == Kind::Bool) return Store(_address, value != 0);
  if (_type->kind != Kind::Integer && _type->kind != Kind::Enum) FailKind(*_type, "a number");
  if (_type->lifecycle->size == 4) return Store(_address, static_cast<int32_t>(value));
  std::memcpy(_address, &value, _type->lifecycle->size);
}

void View::SetNumber(double value) const {
  if (_type->kind == Kind::Float) {
    return _type->lifecycle->size == 4 ? Store(_address, static_cast<float>(value)) : Store(_address, value);
  }
  if (_type->kind == Kind::Bool) return Store(_address, value != 0);
  // Going through uint64_t lets an unsigned target take 1e19, which int64_t cannot hold. The cast
  // keeps the bits, and SetInteger stores them.
  SetInteger(!_type->isSigned && value > 0 ? static_cast<int64_t>(ToInt<uint64_t>(value)) : ToInt<int64_t>(value));
}

std::string& View::Text() const {
  if (_type->kind != Kind::String) FailKind(*_type, "a string");
  return *static_cast<std::string*>(_address);
}

// Gives the live object behind a reference, pointer, optional or Value, or null. The result is not
// counted, so whoever keeps it needs a Ref.
Object* View::GetObject() const {
  if (!_address) return nullptr;
  Object* object = nullptr;
  switch (_type->kind) {
    case Kind::Ref:
      object = Borrowed<Ref<Object>>(_address)->Owner();
      break;
    case Kind::Handle:
      object = Borrowed<Handle<Object>>(_address)->Lock().Owner();
      break;
    case Kind::Pointer:
    case Kind::Optional:
    case Kind::Any:
      return Inner().GetObject();
    case Kind::Class:
      object = TryGet<Object>();
      break;
    default:
      break;
  }
  // A Ref can still hold an object that has been destroyed; it counts as null here.
  return object && !object->IsDestroyed() ? object : nullptr;
}

void View::SetObject(Object* object) const {
  if (_type->kind == Kind::Any) return Assign(object ? View(*object) : View());
  if (!_type->IsReference() && _type->kind != Kind::Pointer) FailKind(*_type, "a reference");
  void* part = object ? View(*object).AddressAs(*_type->element) : nullptr;
  // Checked before anything is written, so a wrong class leaves the old reference in place. A null
  // object is allowed and clears it.
  if (object && !part) FailKind(ClassOf(*object), _type->element->Name());

  if (_type->kind == Kind::Ref) return Exchange<Ref<Object>>(_address, object, part);
  if (_type->kind == Kind::Handle) return Exchange<Handle<Object>>(_address, object, part);
  Store(_address, part);
}

View View::Inner() const {
  switch (_type->kind) {
    case Kind::Void:
      return {};
    case Kind::Ref:
    case Kind::Handle: {
      // GetObject filters out destroyed objects, so they give an empty view as null does.
      const Object* object = GetObject();
      return object ? View(*object) : View();
    }
    case Kind::Pointer: {
      const void* pointer = Load<void*>(_address);
      return pointer ? View(*_type->element, pointer) : View();
    }
    case Kind::Optional:
      return Count() ? At(0) : View();
    case Kind::Any:
      return static_cast<Value*>(_address)->Content();
    default:
      FailKind(*_type, "an optional or a reference");
  }
}

View View::Emplace() const {
  if (_type->kind != Kind::Optional) FailKind(*_type, "an optional");
  // Content that is already there is kept.
  Resize(1);
  return At(0);
}

size_t View::Count() const { return _type->map ? _type->map->count(_address) : ListOf(*_type).count(_address); }

View View::At(size_t index) const {
  const ListAccess& list = ListOf(*_type);
  // A negative index that was cast to size_t is huge and fails here; the cast back shows it as -1
  // again in the error.
  if (index >= list.count(_address)) FailIndex(static_cast<int64_t>(index), list.count(_address));
  return {*_type->element, list.at(_address, index)};
}

// False for a std::array and for lists whose items have no default constructor; true for
// optionals.
bool View::CanResize() const { return _type->list && _type->list->resize; }

void View::Resize(size_t count) const {
  const ListAccess& list = ListOf(*_type);
  if (list.resize) return list.resize(_address, count);
  // A list of fixed length accepts its own length: for three items, 3 does nothing and 4 fails.
  if (count != Count()) Fail<RangeFailure>("this {} has {} items, not {}", _type->Name(), Count(), count);
}

View View::Find(const View& key) const { return FindEntry(*this, key, false); }

// A key that is already there keeps its value.
View View::Insert(const View& key) const { return FindEntry(*this, key, true); }

void View::Erase(const View& key) const {
  const MapAccess& access = MapOf(*_type);
  Scratch scratch;
  // `scratch` has to outlive the call, since the converted key may lie in it.
  access.erase(_address, scratch.Convert(*_type->key, key).Address());
}

void View::VisitEntries(void* context, void (*visit)(void*, View, View)) const {
  // The table takes a plain function pointer, which cannot capture. So this lambda travels as the
  // context, and the one below casts it back and calls it. It lives on the stack, which is enough
  // because the visit ends before this method returns.
  auto typed = [&](const void* key, const void* value) {
    visit(context, {*_type->key, key}, {*_type->element, value});
  };
  MapOf(*_type).visit(_address, &typed, [](void* visitor, const void* key, const void* value) {
    (*static_cast<decltype(typed)*>(visitor))(key, value);
  });
}

}  // namespace quorvel::reflect
