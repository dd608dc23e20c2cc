#include "app/client.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/game.h"
#include "app/main.h"
#include "app/pool_managers.h"
#include "camera/input/touch_simulator.h"
#include "camera/mate_x.h"
#include "core/defines.h"
#include "core/logging/log_file.h"
#include "core/routine_manager.h"
#include "core/scripting/script_manager.h"
#include "cutscene/client/cinema_manager.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/home_files.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "graphics/game_quality_setting.h"
#include "graphics/shader_manager.h"
#include "resources/damaged_game_data.h"
#include "resources/resource_manager.h"
#include "sdk/config/product_config.h"
#include "sdk/services/zolby_agent.h"
#include "sdk/voice/voice_ai.h"
#include "sdk/voice/voice_manager.h"
#include "stage/stage_manager.h"
#include "ui/core/windows.h"
#include "ui/graphics/raw_img_anim.h"
#include "ui/graphics/texture_manager.h"
#include "ui/localisation/language_file.h"

namespace quorvel {
namespace {

/// The marker file switches the binary language file on, unless its first line says otherwise.
bool ReadBinaryI18nSwitch() {
  const std::string marker =
      ResourceManager2::GetRealFileFullPath(PathTools::Combine(PathTools::GameDataPath(), "data", "using_binary_i18n"));
  if (!files::IsFile(marker)) return false;
  // Only its first line counts, so a damaged marker is never read whole: one that cannot be read switches it on.
  constexpr int64_t kMostMarkerBytes = 4096;
  const std::string content = HomeFiles::ReadText(marker, kMostMarkerBytes).value_or("");
  const std::string line = text::ToLower(content.substr(0, content.find_first_of("\r\n")));
  return !text::Contains(line, "off") && !text::Contains(line, "false") && !text::Contains(line, "disable");
}

/// The reason as the box can show it: whole, or as many of its first lines as fit (or of its first line's
/// characters), then where the whole text is. The log file and the terminal have it whole.
std::string FittedReason(const UIMassageBox& box, std::string_view reason) {
  if (box.ShowsWhole(reason)) return std::string(reason);
  const std::string rest = fmt::format("… The whole message is in {}", LogFile::LOG_PATH());
  const auto withRest = [&](std::string_view shown) { return fmt::format("{}\n{}", shown, rest); };
  for (size_t end = reason.rfind('\n'); end != std::string_view::npos && end > 0; end = reason.rfind('\n', end - 1)) {
    if (box.ShowsWhole(withRest(reason.substr(0, end)))) return withRest(reason.substr(0, end));
  }
  // A first line too long for the box: the most of its characters that fit, never cut inside one.
  const std::string_view first = reason.substr(0, reason.find('\n'));
  std::vector<size_t> ends;
  for (size_t at = 1; at < first.size(); ++at) {
    if ((static_cast<unsigned char>(first[at]) & 0xC0) != 0x80) ends.push_back(at);
  }
  const auto fitting =
      std::ranges::partition_point(ends, [&](size_t end) { return box.ShowsWhole(withRest(first.substr(0, end))); });
  const size_t fits = fitting == ends.begin() ? 0 : *std::prev(fitting);
  return withRest(first.substr(0, fits));
}

/// The reason as a headless run says it, after the log has shown it whole: its first line, and where the rest is.
std::string ReasonAfterItsLog(std::string_view reason) {
  const size_t end = reason.find('\n');
  if (end == std::string_view::npos) return std::string(reason);
  return fmt::format("{} … The whole message is above", reason.substr(0, end));
}

/// A game that cannot start says why, in a box whose one button quits; a headless run takes that answer at once and
/// says why in a line, after the log's whole reason. The scripts may have taken the launcher's box away before they
/// failed, so it is made again.
void EndFailedStart(std::string_view reason) {
  UIMassageBox::Init();
  const Ref<UIMassageBox> box = UIMassageBox::Instance();
  const auto quit = [] { Engine::Quit(EXIT_FAILURE); };
  if (!box) return quit();
  const std::string shown = Engine::IsAttended() ? FittedReason(*box, reason) : ReasonAfterItsLog(reason);
  box->Show(nullptr, shown, "The game cannot start", "Quit", quit);
}

}  // namespace

void Client::Init() {
  AndroidCPUArchType = static_cast<int>(Device::Facts().architecture);
  Console::WriteLine("AndroidCPUArchType = {0}", AndroidCPUArchType);
  RoutineManager::CreateRoutine(Initialize());
}

Routine Client::Initialize() {
  Defines::using_binary_i18n = ReadBinaryI18nSwitch();
  co_await NextFrame{};
  InitResources();
  const bool shadersLoaded = co_await ShaderManager::Instance().LoadShaders();
  if (!shadersLoaded) co_return;
  try {
    InitGameAndScripts();
  } catch (const std::exception& failure) {
    if (!DamagedGameData::Reported()) {
      LogFailure(failure);
      EndFailedStart(failure.what());
      co_return;
    }
    // The damage was told in words where it was found, so the terminal hears only what is done about it; the failure
    // that it caused is the log's.
    Log::Info("The game cannot start from its damaged data: {}", failure.what());
    // Damaged data that keep the game from starting are mended now rather than at the next start.
    if (DamagedGameData::MayReturnToLauncher()) {
      Console::Warning::WriteLine("The game cannot start from its damaged data, so the launcher verifies them now");
      MainState::ApplicationTypeToChange = static_cast<int>(MainState::ApplicationState::Launcher);
    } else {
      EndFailedStart(failure.what());
    }
    co_return;
  }
  _tickableRunner.AddObject(*this);
  _inited = true;
}

void Client::InitResources() {
  // The launcher may have changed the data that the old manager has read.
  ResourceManager2::Instance().Release();
  ResourceManager2::Instance();
  OnClientInit.Raise();
  GameQualitySetting::SetDefault();
  ForEachPoolManager([](auto& pools) { pools.Init(); });
}

void Client::InitGameAndScripts() {
  UIStartup::Init();
  Game::Instance().Init();
  ScriptManager::Instance().limits = ProductConfig::Instance().GetScriptLimits();
  ScriptManager::Instance().Init(false);
  RawImgAnimManager::Instance().Init();
  GameResolutionListener::Instance().Init();
  MateX::Instance().Init();
}

void Client::Release() {
  _inited = false;
  // The scripts' cutscene manager lives in the Lua state, so it goes first; a later start then makes it afresh.
  cinema::CinemaManager::Instance().Release();
  ScriptManager::Instance().Release();
  Game::Instance().Release();
  ForEachPoolManager([](auto& pools) { pools.Release(); });
  RawImgAnimManager::Instance().Release();
  GameResolutionListener::Instance().Release();
  MateX::Instance().Release();
  ShaderManager::Instance().Release();
  _tickableRunner.RemoveAllObjects();
  UIStartup::Release();
  I18NTemplate::Instance().Release();
  TextureManager::Instance().Release();
  ResourceManager2::Instance().Release();
}

void Client::Update() {
  TouchSimulator::Update();
  _tickableRunner.Tick(Time::Delta());
}

void Client::Tick(float deltaTime) {
  if (!_inited) return;
  Game::Instance().Tick(deltaTime);
  ScriptManager::Instance().Update();
  // Cutscenes keep their pace whatever the game's time scale.
  cinema::CinemaManager::Instance().Tick(Time::UnscaledDelta());
  // The voice agents, like the battery poll (with the world) and the crash-report context, tick with the game client
  // rather than the start-up component: the scripts that use them run only here.
  if (VoiceManagerAgent::Instance().IsInited()) VoiceManagerAgent::Instance().Tick();
  if (VoiceAIAgent::Instance().IsInited()) VoiceAIAgent::Instance().Tick(deltaTime);
  RawImgAnimManager::Instance().Update(deltaTime);
}

void Client::TickVerySlow(float /*deltaTime*/) {
  if (_inited) ForEachPoolManager([](auto& pools) { pools.Tick(); });
  if (ModifyTag::USE_NATIVE_ZOLBY_UPDATE_USER_DATA) ZolbyAgent::TickVerySlow();
}

void Client::LateUpdate() {
  if (!_inited) return;
  Game::Instance().LateUpdate();
  ScriptManager::Instance().LateUpdate();
  StageManager::Instance().tick(Time::Delta());
  GameResolutionListener::Instance().LateUpdate();
}

// The scripts' "FixedUpdate" is deliberately not driven.
void Client::FixedUpdate() {
  if (_inited) cinema::CinemaManager::Instance().FixedUpdate(Time::FixedDelta());
}

void Client::OnFocus(bool focus) {
  Game::Instance().OnFocus(focus);
  ScriptManager::Instance().OnFocus(focus);
  VoiceManagerAgent::Instance().OnApplicationFocus(focus);
}

void Client::OnPause(bool pause) {
  Game::Instance().OnPause(pause);
  ScriptManager::Instance().OnPause(pause);
  VoiceManagerAgent::Instance().OnApplicationPause(pause);
}

}  // namespace quorvel
