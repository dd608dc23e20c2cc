#pragma once

#include <unordered_map>

#include "engine/reflect/view.h"

namespace quorvel::reflect {

/// Copies stored members deeply. A plain object held by `Ref` is copied once, however often it is referred to.
/// Assets, scene objects and components are shared, unless they were paired with a copy.
class Cloner {
 public:
  /// From now on a reference to `original` is copied as one to `copy`.
  void Pair(const Object& original, Ref<Object> copy) { _copies[&original] = std::move(copy); }
  /// A new object from the plain constructor of the class of `original`, paired with it.
  /// None when that class is not described or has no such constructor.
  Ref<Object> CreatePaired(const Object& original);

  /// Both are of one type. After-load hooks run on what is copied, innermost first.
  void Copy(const View& from, const View& to);
  /// Like `Copy`, but leaves the hook of `to` itself to the caller.
  void CopyMembers(const View& from, const View& to);

 private:
  void CopyList(const View& from, const View& to);
  void CopyMap(const View& from, const View& to);
  Ref<Object> Counterpart(Object* original, bool isOwned);

  std::unordered_map<const Object*, Ref<Object>> _copies;
  int _depth = 0;
};

/// A deep copy of the stored members of `original`; throws when its class cannot be created.
Ref<Object> CloneObject(const Object& original);

/// A `Ref` to the copy for an `Object`, else the copy itself.
template <class T>
auto Clone(const T& original) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return CloneObject(original).template Cast<T>();
  } else {
    T copy{};
    Cloner().Copy(ViewOf(original), ViewOf(copy));
    return copy;
  }
}

}  // namespace quorvel::reflect
