/*
 * Stores a value of a type known only at run time, either in the 16 bytes of _storage or in a heap
 * block whose address lies there. Constructed is the one place that fills the storage, and Content
 * the one that finds the value again; FitsInline must give both the same answer. A null _type
 * means that nothing is held.
 */
#include "engine/reflect/value.h"

#include <cstring>

#include "engine/reflect/storage.h"

namespace quorvel::reflect {

constinit const Lifecycle detail::kStringLifecycle = detail::LifecycleOf<std::string>::Make();
constinit const Lifecycle detail::kValueLifecycle = detail::LifecycleOf<Value>::Make();

// Clones the exact stored type, so an optional stays an optional here, while CopyFrom would unwrap
// it.
Value::Value(const Value& other) {
  if (!other._type) return;
  *this = Constructed(*other._type, const_cast<Value*>(&other), [](void* from, void* at) {
    const View content = static_cast<Value*>(from)->Content();
    CloneAt(content.Type(), at, content.Address());
  });
}

Value::~Value() {
  if (!_type) return;
  void* address = Content().Address();
  DestroyAt(*_type, address);
  if (!FitsInline(*_type)) operator delete(address);
}

// A Ref is not trivial, but its bytes can be moved, which is all Swap needs. A trivial struct of
// 16 bytes fits, one of 24 does not, and a std::string goes to the heap. The type must have a
// lifecycle.
bool Value::FitsInline(const TypeInfo& type) {
  return type.kind == Kind::Ref || (type.lifecycle->trivial && type.lifecycle->size <= kInlineSize);
}

Value Value::Default(const TypeInfo& type) {
  return Constructed(type, const_cast<TypeInfo*>(&type),
                     [](void* made, void* at) { ConstructAt(*static_cast<TypeInfo*>(made), at); });
}

Value Value::Constructed(const TypeInfo& type, void* context, void (*construct)(void*, void*)) {
  Value value;
  const size_t size = SizeOf(type);
  if (FitsInline(type)) {
    construct(context, value._storage.data());
  } else {
    std::unique_ptr<void, void (*)(void*)> block(operator new(size), [](void* unused) { operator delete(unused); });
    construct(context, block.get());
    void* address = block.release();
    std::memcpy(value._storage.data(), &address, sizeof address);
  }
  // Set last: if `construct` throws, the destructor sees an empty Value and `block` frees the
  // memory.
  value._type = &type;
  return value;
}

void Value::CopyFrom(const View& view) {
  const TypeInfo& type = view.Type();
  if (!view || type.kind == Kind::Void) return;
  if (type.kind == Kind::Any || type.kind == Kind::Optional) return CopyFrom(view.Inner());

  if (type.IsReference() || type.kind == Kind::Pointer || type.kind == Kind::Class) {
    if (Object* object = view.GetObject()) {
      *this = Default(TypeOf<Ref<Object>>());
      return Content().SetObject(object);
    }
    // A TypeInfo cannot be copied, so a pointer to it is held.
    if (type == TypeOf<TypeInfo>()) {
      const auto* pointer = static_cast<const TypeInfo*>(view.Address());
      return CopyFrom(ViewOf(pointer));
    }
    // A null pointer, or a reference whose object is gone, leaves the Value empty.
    if (type.kind != Kind::Class && !view.Inner()) return;
  }
  *this = Constructed(type, const_cast<View*>(&view), [](void* from, void* at) {
    CloneAt(static_cast<View*>(from)->Type(), at, static_cast<View*>(from)->Address());
  });
}

bool Value::IsNone() const { return !_type || (_type->IsReference() && !Content().GetObject()); }

const TypeInfo& Value::Type() const {
  if (IsNone()) return TypeOf<void>();
  return _type->IsReference() ? ClassOf(*Content().GetObject()) : *_type;
}

// An inline value is shown inside this Value, so the view must not outlive or survive a swap of
// it.
View Value::Content() const {
  if (!_type) return {};
  if (FitsInline(*_type)) return {*_type, _storage.data()};
  void* address;
  std::memcpy(&address, _storage.data(), sizeof address);
  return {*_type, address};
}

void* Value::AddressAs(const TypeInfo& type) const {
  if (!_type) return nullptr;
  const View content = Content();
  if (*_type == type) return content.Address();
  // TryGet<T> thus reaches the object behind a held reference.
  return (_type->IsReference() || _type->kind == Kind::Pointer ? content.Inner() : content).AddressAs(type);
}

void Value::Swap(Value& other) noexcept {
  std::swap(_type, other._type);
  std::swap(_storage, other._storage);
}

}  // namespace quorvel::reflect
