/*
 * Turns the engine callbacks of a component into calls of one function, which gets the probe
 * itself and a short name. Tests record the names to compare their order, or act on the probe from
 * inside a callback. Focus and pause each have two names, chosen by their flag.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/scene/scene_object.h"

namespace quorvel::test {

/// Reports each of its callbacks by name.
class Probe : public Component {
 public:
  using Report = std::function<void(Probe&, std::string_view callback)>;

  // The default does nothing, since calling an empty std::function would throw.
  explicit Probe(Report report = [](Probe&, std::string_view) {}) : _report(std::move(report)) {}

 private:
  void OnCreate() override { _report(*this, "create"); }
  void OnEnable() override { _report(*this, "enable"); }
  void OnFirstFrame() override { _report(*this, "first"); }
  void OnFixedStep() override { _report(*this, "fixed"); }
  void OnFrame() override { _report(*this, "frame"); }
  void OnLateFrame() override { _report(*this, "late"); }
  void OnDisable() override { _report(*this, "disable"); }
  void OnDestroy() override { _report(*this, "destroy"); }
  void OnAppFocus(bool focused) override { _report(*this, focused ? "focus" : "blur"); }
  void OnAppPause(bool paused) override { _report(*this, paused ? "pause" : "resume"); }
  void OnAppQuit() override { _report(*this, "quit"); }

  Report _report;
};

}  // namespace quorvel::test
