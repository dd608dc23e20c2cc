#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/singleton.h"

namespace quorvel {

class Label;

/// Registers drawn gestures with the input layer and hands their recognition, with its sense, to a callback.
class ClientSignGestureManager : public Singleton<ClientSignGestureManager> {
 public:
  /// One drag of `hitCount` straight strokes that meet at corners of `turnAngle` degrees.
  void Add(int hitCount, int turnAngle, Callback<void(bool clockwise)> callbackFunc);
  /// Removes every drawn gesture, not only those added here.
  void Clear();
};

/// A frame-rate and memory overlay, hidden until a square drawn clockwise shows it.
class FPSWatcher : public Singleton<FPSWatcher> {
 public:
  static constexpr float mb = 1048576.0f;

  FPSWatcher();

  bool Enable() const { return _enable; }
  void SetEnable(bool enable) { _enable = enable; }
  float FPS() const { return fps; }
  float Memory() const { return memory; }
  bool IsShown() const;
  const Handle<Label>& Text() const { return fpsText; }
  /// One sampling step, every hundredth frame; call it once a frame.
  void Update();

 private:
  void OnGesture(bool clockwise);

  float lastTime = 0;
  float fps = 0;
  float memory = 0;
  Handle<Label> fpsText;
  Handle<SceneObject> root;
  bool _enable = false;
};

/// A debug-text overlay that Lua fills, with a log file that each text can be appended to.
class DebugWatcher : public Singleton<DebugWatcher> {
 public:
  DebugWatcher();

  void DebugBegin();
  void SetDebugText(const std::string& text, bool save = true);
  /// Appends "{seconds}:{text}" and a CR LF to the log file.
  void SaveDebugLog(const std::string& text);
  void DebugEnd();

  const Handle<SceneObject>& Root() const { return root; }
  const Handle<Label>& Text() const { return debugText; }

  std::string defaultText = "Please SetDebugText";
  /// Scripts may set it, but only to a file of the game's own folders.
  std::string debugLogPath;

 private:
  /// The developers' log, beside their source trees.
  std::string _ownLogPath;
  Handle<SceneObject> root;
  Handle<Label> debugText;
};

/// What the engine's allocator holds, in bytes.
struct HeapFigures {
  double allocated = 0, reserved = 0, unusedReserved = 0;
  static HeapFigures Now();
};

void DescribeWatchers(reflect::Registry& types);

}  // namespace quorvel
