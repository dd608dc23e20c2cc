#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

namespace reflect {
class Value;
}

/// Something that the start-up component runs: the launcher, the client or a tool. It is an `Object`.
class IApplication {
 public:
  virtual ~IApplication() = default;

  /// Until this is true the application gets no call but `Init`, which may take several frames.
  virtual bool Inited() const = 0;
  virtual void Init() = 0;
  virtual void Release() = 0;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
  virtual void FixedUpdate() = 0;
  virtual void OnFocus(bool focus) = 0;
  virtual void OnPause(bool pause) = 0;

  virtual bool IsLauncher() const { return false; }
};

/// The static side of the start-up component `Main`, for the tiers that cannot see it: which application runs, and
/// whether the process is quitting.
class MainState {
 public:
  enum class CallEnvironment {
    None,
    Create,
    FirstFrame,
    Destroy,
    Frame,
    FixedStep,
    LateFrame,
    Focus,
    Pause,
    Quit,
    DrawGizmos
  };
  enum class ApplicationState { Launcher, ClientStage, ArtEditor };
  /// What a new launcher is handed.
  using ApplicationData = std::vector<reflect::Value>;

  /// The last of the late-frame, fixed-step, focus, pause, quit and destroy callbacks.
  static inline CallEnvironment Environment = CallEnvironment::None;
  static inline ApplicationState applicationState = ApplicationState::Launcher;
  /// Set it to 0 to return to the launcher at the start of the next frame, with `ApplicationDataToChange`.
  static inline int ApplicationTypeToChange = -1;
  static ApplicationData& ApplicationDataToChange();

  /// While true, nothing should create scene objects.
  static bool IsQuiting() { return Environment == CallEnvironment::Destroy || Environment == CallEnvironment::Quit; }

  /// The running application, or none.
  static Ref<IApplication> application();
  /// Releases the running application, then installs `app`, unless it is none, and initialises it at once.
  static void ChangeApplication(Ref<IApplication> app);

 protected:
  /// Neither releases the old application nor initialises the new one.
  static void Install(Ref<IApplication> app);
};

}  // namespace quorvel
