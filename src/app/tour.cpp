/*
 * Drives the running game from a component and judges it by its log. Start creates the object,
 * OnCreate begins to listen and starts Play, and Play waits for the client, plays the chosen legs
 * in turn and quits the engine. Logged problems gather in a list guarded by a mutex, and Report
 * empties that list whenever it gives a result. One failure marks the whole tour as failed, which
 * Verdict returns after the engine has stopped.
 */
#include "app/tour.h"

#include <chrono>

#include "app/client.h"
#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "launcher/launcher.h"

namespace quorvel {
namespace {

// On the wall clock, since a launcher waits for real downloads however fast the frames run.
constexpr std::chrono::seconds kStartLimit{180};

ScriptTable Runner() { return ScriptManager::Instance().Lua()->Require("Tour.Runner").As<ScriptTable>(); }

bool IsLauncherShowingProgress() {
  const Ref<Launcher> launcher = MainState::application().As<Launcher>();
  return launcher && launcher->shownProgress >= 0.5f;
}

void Print(std::string_view line) { Log::Notice("tour: {}", line); }

}  // namespace

// The object must outlive scene loads, or the first one would end the routine. The Ref returned
// lets the caller keep the tour for Verdict.
Ref<Tour> Tour::Start(TourOptions options) {
  const Handle<SceneObject> object = SceneObject::Create("Tour");
  object->SurviveSceneLoads();
  return object->AddComponent<Tour>(std::move(options)).Lock();
}

// A tour that did not finish fails here. A finished one is reported again only if errors came in
// after its last report, so an error logged during shut-down still turns the result to false.
bool Tour::Verdict() {
  if (!_finished || HasErrors()) Report("end", _finished ? "" : "the game quit before the last leg had ended");
  return !_failed;
}

void Tour::OnCreate() {
  // Not owned by the component, so that it goes on listening after the scene is gone.
  _listener = [this](const LogEntry& entry) { OnLogged(entry); };
  // Listening starts before the routine does. Lines may arrive from any thread, which is why the
  // error list needs its mutex.
  Log::AddListener(_listener, Log::Threads::Any);
  StartRoutine(Play());
}

void Tour::OnLogged(const LogEntry& entry) {
  const std::scoped_lock lock(_errorsMutex);
  if (entry.IsProblem()) _errors.push_back(entry.message);
}

bool Tour::HasErrors() {
  const std::scoped_lock lock(_errorsMutex);
  return !_errors.empty();
}

// Must be called before the leg ends, since Report clears the list. With two errors that contain
// the text and one that does not, it returns 2 and the third still fails the leg.
int Tour::TakeErrors(std::string_view text) {
  const std::scoped_lock lock(_errorsMutex);
  return static_cast<int>(
      std::erase_if(_errors, [&](const std::string& error) { return text::Contains(error, text); }));
}

std::string Tour::TakePicture(std::string_view name) {
  if (_options.shots.empty()) return {};
  const std::string file = files::SafeJoin(_options.shots, fmt::format("{}.png", name));
  files::CreateFolder(_options.shots);
  Screen::SaveScreenshot(file);
  return file;
}

float Tour::CommonestColourShare() {
  const Bitmap picture = Screen::Capture();
  if (picture.Width() == 0 || picture.Height() == 0) return 0;
  std::vector<int> counts(size_t{1} << 12);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Color32 pixel = picture.Pixel(x, y);
      // Keeps the top 4 bits of each channel, which gives 4096 buckets: (255, 128, 0) becomes 15,
      // 8, 0 and counts in bucket 3968.
      ++counts[(pixel.r >> 4) << 8 | (pixel.g >> 4) << 4 | pixel.b >> 4];
    }
  }
  return static_cast<float>(std::ranges::max(counts)) / static_cast<float>(picture.Width() * picture.Height());
}

Routine Tour::Play() {
  co_await WaitForClient();
  std::vector<std::string> legs;
  // After a failed start the list of legs stays empty, so the loop is skipped and the tour still
  // finishes and quits.
  if (!_failed && !Guarded([&] { legs = ChosenLegs(); })) Report("start", "");
  for (const std::string& leg : legs) co_await PlayLeg(leg);
  _finished = true;
  Engine::Quit();
}

Routine Tour::WaitForClient() {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  bool pictured = false;
  while (!Client::Instance().Inited() && !HasErrors() && std::chrono::steady_clock::now() < deadline) {
    // No script runs yet, so the picture of the leg "launcher" is taken here.
    if (!pictured && IsLauncherShowingProgress()) {
      TakePicture("launcher");
      pictured = true;
    }
    co_await NextFrame{};
  }
  // If the client did start, errors logged so far stay in the list and count against the first
  // leg.
  if (!Client::Instance().Inited()) Report("start", HasErrors() ? "" : "the client did not start in time");
}

std::vector<std::string> Tour::ChosenLegs() const {
  const auto known = Runner().Get<std::vector<std::string>>("legs");
  for (const std::string& leg : _options.legs) {
    if (!std::ranges::count(known, leg)) Fail("there is no leg '{}'; there are: {}", leg, text::Join(known, ", "));
  }
  return _options.legs.empty() ? known : _options.legs;
}

// The name is taken by value, so the coroutine owns it while suspended. The script's Start returns
// a step function, which is called once a frame until it returns true; an exception from either
// becomes the leg's problem.
Routine Tour::PlayLeg(std::string name) {
  std::string problem;
  try {
    const auto step = Runner().Function("Start").Call<ScriptFunction>(name, Handle(this));
    while (!step.Call<bool>()) co_await NextFrame{};
  } catch (const std::exception& failure) {
    problem = failure.what();
  }
  Report(name, std::move(problem));
}

void Tour::Report(std::string_view leg, std::string problem) {
  {
    // The line is logged after the lock is let go, since this tour hears the log.
    const std::scoped_lock lock(_errorsMutex);
    // The leg's own problem goes before a logged error, and only the first error is quoted. The
    // list is cleared either way, so that the next leg starts with none.
    if (problem.empty() && !_errors.empty()) problem = "an error was logged: " + _errors.front();
    _errors.clear();
    _failed |= !problem.empty();
  }
  Print(problem.empty() ? fmt::format("{} ok", leg) : fmt::format("{} FAILED: {}", leg, problem));
}

void DescribeTour(reflect::Registry& types) {
  types.Class<Tour, Component>("Tour")
      .Method("TakePicture", &Tour::TakePicture)
      .StaticMethod("CommonestColourShare", &Tour::CommonestColourShare)
      .Method("TakeErrors", &Tour::TakeErrors);
}

}  // namespace quorvel
