/*
 * Drives the engine's sound service directly for editor and test scenes. The editor's static calls
 * share two global emitters, one for music and one for flat sounds, which exist only after its
 * first frame has set the base path and asked for the game and guide sounds. The test panel sets
 * up its own paths, then loads packages and posts events on its own scene object as buttons are
 * pressed. The log component listens from creation to destruction and adds each entry to a label.
 */
#include "audio/developer_audio.h"

#include "audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_events.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
namespace {

constexpr Vec2 kButtonSize{200, 80};

// Held globally because the calls that use it are static and have no component at hand. Both
// handles are empty until `EditorAudioEngine::OnFirstFrame` fills them.
struct EditorEmitters {
  Handle<SceneObject> music;
  Handle<SceneObject> flat;
};

/// Loads "`name`.pck" and the bank of the same name, which has no folder.
void LoadAndReport(std::string_view name) {
  const std::string package = fmt::format("{}.pck", name);
  // Without a slash `rfind` gives `npos`, and adding 1 wraps round to 0, which keeps the whole
  // name: "game" becomes "game.bnk". "voice/guide" becomes "voice/guide.pck" above but "guide.bnk"
  // here.
  const std::string bank = fmt::format("{}.bnk", name.substr(name.rfind('/') + 1));
  uint32_t id = 0;
  const SoundResult packageResult = SoundEvents::LoadPackage(package, id);
  // Asked for even when the package failed, so the log line can show both results.
  const SoundResult bankResult = SoundEvents::LoadBank(bank);
  Log::Info("LoadFilePackage bkName = {0}, path = {1}, result = {2},{3}", bank, package, NameOf(bankResult),
            NameOf(packageResult));
}

}  // namespace

void EditorAudioEngine::PostEvent(std::string_view event, const Handle<SceneObject>& object) {
  SoundEvents::Post(event, object);
}

void EditorAudioEngine::PlayBGM(std::string_view event) {
  // Stopping is itself an event on the music emitter, so it must come before the new one; posted
  // afterwards it would silence the track just started.
  StopBGM();
  PostEvent(event, Global<EditorEmitters>().music);
}

void EditorAudioEngine::StopBGM() { PostEvent(AudioEngine::kStopAllEvent, Global<EditorEmitters>().music); }
void EditorAudioEngine::Play2DSound(std::string_view event) { PostEvent(event, Global<EditorEmitters>().flat); }
void EditorAudioEngine::Stop2DSound() { Play2DSound(AudioEngine::kStopAllEvent); }

void EditorAudioEngine::SetSwitch(std::string_view group, std::string_view state, const Handle<SceneObject>& object) {
  SoundEvents::SetSwitch(group, state, object);
}

void EditorAudioEngine::SetRTPCValue(std::string_view parameter, double value, const Handle<SceneObject>& object) {
  // Callers pass 64-bit values; the sound engine keeps its parameters in 32 bits.
  SoundEvents::SetParameter(parameter, static_cast<float>(value), object);
}

bool EditorAudioEngine::LoadFilePackage(std::string_view package, std::string_view bank) {
  uint32_t id = 0;
  const SoundResult packageResult = SoundEvents::LoadPackage(package, id);
  // `LoadBank` stands on the left of `&&`, so it runs whatever became of the package.
  return SoundEvents::LoadBank(bank) == SoundResult::Success && packageResult == SoundResult::Success;
}

void EditorAudioEngine::OnFirstFrame() {
  // Must come before the loads below, whose package names are relative to this folder.
  SoundEvents::SetBasePath(files::Absolute(files::Join(Folders::ApplicationData(), audioFolder)));
  const bool hasGame = LoadFilePackage("game.pck", "game.bnk");
  const bool hasGuide = LoadFilePackage("voice/zh-TW/guide_vo.pck", "guide_vo.bnk");
  if (!hasGame || !hasGuide) Log::Error("EditorAudioEngine Init Failed.");

  // The emitters are made even after a failed load, so the static calls have objects to post on.
  // Both hang under one root object.
  const Handle<Transform> root = SceneObject::Create("AudioEngine")->GetTransform();
  Global<EditorEmitters>() = {SceneObject::Create("AudioBGM", root), SceneObject::Create("Audio2D", root)};
}

void TestAudioEngine::PlayLoadingMusic() {
  LoadAndReport("loding_music");
  // The post is an argument of the log call, so removing the log line would also remove the music.
  Log::Info("Play_Loding_music,{}", SoundEvents::Post("Play_Loding_music", GetSceneObject()));
}

void TestAudioEngine::OnFirstFrame() {
  const std::string base = text::Replace(Folders::StreamingAssets() + "/", "\\", "/");
  Log::Info("SetBasePath path = {}, result = {}", base, NameOf(SoundEvents::SetBasePath(base)));
  // The second folder is added only where it exists; otherwise the streaming assets remain the
  // only place to look.
  if (const std::string added = Folders::PersistentData() + "/gamedata/audio"; files::IsFolder(added)) {
    Log::Info("AddBasePath path = {}, result = {}", added, NameOf(SoundEvents::AddBasePath(added)));
  }
  SoundEvents::ClearBanks();
  // Loaded after the old banks are cleared, or it would be cleared with them, and after the paths
  // are set.
  SoundEvents::LoadInitBank();
}

void TestAudioEngine::OnGui() {
  constexpr float kMargin = 10;
  const auto field = [&](float y, std::string& value) { Gui::TextField(value, Rect{kMargin, kMargin + y, 200, 25}); };
  // Draws the button and tells whether it was pressed in this pass, so drawing and handling share
  // one `if`. Positions count from the margin: x = 255 and y = 30 put the corner at (265, 40).
  const auto button = [&](float x, float y, std::string_view label) {
    return Gui::Button(label, Rect{kMargin + x, kMargin + y, kButtonSize.x, kButtonSize.y});
  };

  field(0, _pckFileName);
  if (button(0, 30, "Load")) LoadAndReport(_pckFileName);
  if (button(255, 30, "Unload All")) {
    const SoundResult result = SoundEvents::UnloadAllPackages();
    SoundEvents::ClearBanks();
    Log::Info("Unload All: {}", NameOf(result));
  }
  field(270, _eventName);
  if (button(0, 300, "Post"))
    Log::Info("PostEvent: {},{}", _eventName, SoundEvents::Post(_eventName, GetSceneObject()));
  if (button(255, 300, "StopAll")) SoundEvents::StopAll(GetSceneObject());
  if (button(510, 300, "Play Loading Music")) PlayLoadingMusic();
  if (button(810, 300, "Quit")) Engine::Quit();
}

void LogTEST::OnCreate() {
  if (text) text->SetText("");
  // `OnDestroy` names the same object and method to remove this listener; change the two together,
  // or entries would still reach a destroyed component.
  Log::AddListener({this, &LogTEST::Append});
}

void LogTEST::OnDestroy() { Log::RemoveListener({this, &LogTEST::Append}); }

void LogTEST::OnGui() {
  // Places the button flush with the right edge and centred in height. On a 1920 by 1080 screen
  // the corner is (1720, 500) and the opposite one (1920, 580).
  const Vec2 corner(Screen::Width() - 200, Screen::Height() / 2 - 40);
  if (Gui::Button("Clear Log", Rect::FromMinMax(corner, corner + kButtonSize))) text->SetText("");
}

void LogTEST::Append(const LogEntry& entry) {
  if (!text) return;
  // Problems are tested first, so red wins over yellow, and whatever is neither stays white.
  const std::string_view color = entry.IsProblem() ? "ff0000" : entry.kind == LogKind::Warning ? "ffff00" : "ffffff";
  // The whole text is rebuilt with the entry at its end, so it grows with every entry until "Clear
  // Log" empties it.
  text->SetText(
      fmt::format("{}\n<color=#{}>{},stackTrace=\n{}</color>", text->Text(), color, entry.message, entry.stack));
}

void DescribeDeveloperAudio(reflect::Registry& types) {
  types.Class<EditorAudioEngine, Component>("Sound.EditorAudioEngine")
      .Field("audioFolder", &EditorAudioEngine::audioFolder);
  types.Class<TestAudioEngine, Component>("Sound.TestAudioEngine");
  types.Class<LogTEST, Component>("LogTEST").Field("text", &LogTEST::text);
}

}  // namespace quorvel
