// Description helpers shared by the UI's graphic wrappers, which show the members of the engine's graphic they hold.
#pragma once

namespace quorvel {

/// A member of the element as the wrapper's own; `kView` gives the element.
template <auto kView, auto kMember>
struct Forwarded;

template <class Wrapper, class View, View (Wrapper::*kView)() const, class Result, class Element, class... Args,
          Result (Element::*kMethod)(Args...)>
struct Forwarded<kView, kMethod> {
  static Result Call(Wrapper& self, Args... args) { return (*(self.*kView)().*kMethod)(args...); }
};

template <class Wrapper, class View, View (Wrapper::*kView)() const, class Result, class Element,
          Result (Element::*kGetter)() const>
struct Forwarded<kView, kGetter> {
  static Result Call(Wrapper& self) { return (*(self.*kView)().*kGetter)(); }
};

}  // namespace quorvel
