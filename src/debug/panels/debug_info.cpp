/*
 * Draws a debug overlay with the frame rate and device facts, a column of custom buttons, a log
 * window and a memory window. The static functions work on one shared state and not on the
 * component, so lines and buttons can be handed in before it exists. Button additions and removals
 * are queued, and ShowButtons applies them while it draws. OnFrame gathers frame rates, which the
 * UpdateFps routine turns into text at intervals, and OnGui decides which parts are drawn.
 */
#include "debug/panels/debug_info.h"

#include <algorithm>

#include "core/scripting/script_manager.h"
#include "debug/watchers.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/quality.h"
#include "engine/render/scene/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "graphics/game_graphics.h"
#include "scene/game_scene.h"
#include "scene/grass/combine_obj.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/items/template_obj.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_obj.h"
#include "scene/water/water_obj.h"
#include "ui/core/ui_utility.h"
#include "world/batching/dynamic_mesh.h"

namespace quorvel {
namespace {

/// The custom buttons' picture, where the built-in assets have one.
constexpr std::string_view kButtonPicture = "Texture/DebugInfoBtn";

// Outlives the component: destroying that lowers m_bStart but keeps the log and the buttons.
struct Shared {
  bool m_bStart = false;
  std::string m_debugText;
  // Measured at a width of 280, the width the log label is drawn at.
  Vec2 m_debutTextSize;
  Vec2 m_scrollPosition;
  Handle<DebugInfo> m_instance;
  std::vector<DebugInfo::CustomButton> m_waitAddCusButtons;
  // Removals go by text, and the set is emptied at the end of a ShowButtons pass.
  std::set<std::string> m_waitDelCusButtons;
  // The buttons in drawing order. No two have the same text, which is what clicks and removals
  // identify them by.
  std::vector<DebugInfo::CustomButton> m_RealCusButtons;
  /// The button removed by the call just before, which an addition right after takes the place of.
  std::string justRemoved;
  GuiStyle m_guiStyleLog;
  /// The log changed since it was last measured.
  bool logChanged = true;
};

// Built at the first call, so callers don't depend on the order in which static objects are
// initialised.
Shared& S() {
  static Shared shared;
  return shared;
}

// Reaches the renderers under nodes in the visible list at this moment. The class's own show flag
// is set separately, by the entries of kSwitches.
template <class T>
void ShowObj(bool show) {
  if (!GameScene::HasInstance()) return;
  for (const Handle<SceneNode>& node : GameScene::Instance().VisibleList()) {
    if (!node) continue;
    for (const Handle<T>& part : node->GetSceneObject()->template GetComponentsInChildren<T>(true)) {
      for (const Handle<Renderer>& renderer :
           part->GetSceneObject()->template GetComponentsInChildren<Renderer>(true)) {
        renderer->SetEnabled(show);
      }
    }
  }
}

// Dynamic meshes are looked for under the graphics object and not under the scene's nodes, so
// ShowObj doesn't serve them.
void ShowDynamicMesh(bool show) {
  if (!GameGraphics::HasInstance()) return;
  for (const Handle<DynamicMesh>& mesh :
       GameGraphics::Instance().GetSceneObject()->GetComponentsInChildren<DynamicMesh>(true)) {
    for (const Handle<Renderer>& renderer : mesh->GetSceneObject()->GetComponentsInChildren<Renderer>(true)) {
      renderer->SetEnabled(show);
    }
  }
}

// The name is both caption and key: OnClickCustionButton joins it to "显示" (show) or "隐藏" (hide)
// and compares the result with the clicked text, so names must differ.
struct ShowSwitch {
  const char* name;
  bool (*get)();
  void (*set)(bool);
};

// The comma operator sets the class's flag first and then switches the renderers that already
// exist.
const ShowSwitch kSwitches[] = {
    {"CombineObj", [] { return CombineObj::show(); }, [](bool v) { CombineObj::SetShow(v), ShowObj<CombineObj>(v); }},
    {"LodMeshObj", [] { return LodMeshObj::show(); }, [](bool v) { LodMeshObj::SetShow(v), ShowObj<LodMeshObj>(v); }},
    {"WaterObj", [] { return WaterObj::show(); }, [](bool v) { WaterObj::SetShow(v), ShowObj<WaterObj>(v); }},
    {"TerrainObj", [] { return TerrainObj::show; }, [](bool v) { TerrainObj::show = v, ShowObj<TerrainObj>(v); }},
    {"TemplateObj", [] { return TemplateObj::show(); },
     [](bool v) { TemplateObj::SetShow(v), ShowObj<TemplateObj>(v); }},
    {"DynamicMesh", [] { return DynamicMesh::show; }, [](bool v) { DynamicMesh::show = v, ShowDynamicMesh(v); }},
};

// Rounds down to whole units: 1536 bytes give 1.
int64_t KiB(double bytes) { return static_cast<int64_t>(bytes) / 1024; }

/// The panel's own words, in English, for the lines drawn beside them.
constexpr std::pair<std::string_view, std::string_view> kWords[] = {{"性能相关", "Performance"},
                                                                    {"返回主菜单", "Back to the main menu"},
                                                                    {"显示", "Show "},
                                                                    {"隐藏", "Hide "},
                                                                    {"开启阴影", "Shadows on"},
                                                                    {"关闭阴影", "Shadows off"},
                                                                    {"使用堆大小", "Heap in use"},
                                                                    {"脚本堆大小", "Lua heap"},
                                                                    {"脚本占用", "Lua heap in use"},
                                                                    {"本地内存总量", "Native, allocated"},
                                                                    {"存储总量", "Native, reserved"},
                                                                    {"未使用存储总量", "Reserved, unused"}};

const GuiStyle kEnglishLine{.fontSize = 12, .textColor = {0.75f, 0.75f, 0.75f, 1}, .alignment = Vec2(0, 0.5f)};

}  // namespace

void DebugInfo::Create() {
  // Further calls do nothing while an instance is held.
  if (S().m_instance) return;
  S().m_instance = SceneObject::Create("DebugInfo")->AddComponent<DebugInfo>();
}

const Handle<DebugInfo>& DebugInfo::Instance() { return S().m_instance; }

void DebugInfo::RefreshLogSize() {
  if (!S().m_bStart) return;
  S().m_debutTextSize = Gui::Measure(S().m_debugText, S().m_guiStyleLog, 280);
  // Scrolls to the end when the text is taller than the view: a height of 400 gives 120. A text
  // that fits leaves the position alone.
  if (S().m_debutTextSize.y > 280) S().m_scrollPosition.y = S().m_debutTextSize.y - 280;
}

void DebugInfo::AddDebugLog(const std::string& line) {
  std::string& log = S().m_debugText;
  const int length = text::Utf16Length(log);
  // Drops the oldest third, counted in UTF-16 units, so the cut may fall inside a line: a log of
  // 9000 units over the limit keeps its last 6000. The test runs before the new line is added, so
  // the log can exceed the limit by that line.
  if (length > kMaxLogLength) log = text::Substring(log, length / 3);
  log += line;
  log += '\n';
  // Text is measured only while panels are drawn: the log window measures it when it next draws, and only then
  // scrolls to the end, so that between new lines the reader may scroll back.
  S().logChanged = true;
}

const std::string& DebugInfo::DebugText() { return S().m_debugText; }

void DebugInfo::AddCustomButton(const std::string& buttonText, DelCustomButton callback) {
  auto& waiting = S().m_waitAddCusButtons;
  // Taken and cleared at once, so just the first addition after a removal inherits its place.
  // Removing A and then adding B and C puts B where A was and C at the end.
  std::string replaces = std::exchange(S().justRemoved, {});
  // A button already waiting keeps its place among the waiting ones and takes the new callback.
  const auto same =
      std::find_if(waiting.begin(), waiting.end(), [&](const CustomButton& entry) { return entry.text == buttonText; });
  if (same != waiting.end()) {
    same->callback = std::move(callback);
    return;
  }
  waiting.push_back({buttonText, std::move(callback), std::move(replaces)});
}

void DebugInfo::RemoveCustomButton(const std::string& buttonText) {
  // The button stays on screen until the next ShowButtons pass has drawn it once more or, when
  // called from a click, until the current pass ends.
  S().m_waitDelCusButtons.insert(buttonText);
  S().justRemoved = buttonText;
}

void DebugInfo::ClearCustomButton() {
  // Pending removals are replaced by the texts of all placed buttons. Additions still waiting are
  // kept, so a menu cleared and refilled in one click shows its new buttons.
  S().m_waitDelCusButtons.clear();
  for (const CustomButton& entry : S().m_RealCusButtons) S().m_waitDelCusButtons.insert(entry.text);
  // Keeps the next addition from taking over the place of a button removed before the clearing.
  S().justRemoved.clear();
}

std::vector<std::string> DebugInfo::ShownButtons() {
  std::vector<std::string> texts;
  for (const CustomButton& entry : S().m_RealCusButtons) texts.push_back(entry.text);
  return texts;
}

void DebugInfo::AddCustomButtons() { AddCustomButton("性能相关", {this, &DebugInfo::OnClickCustionButton}); }

// Offers the opposite of the present state. With show true the "show" button goes and the "hide"
// button takes its place, thanks to the removal coming directly before the addition.
void DebugInfo::ToggleButton(bool show, const std::string& showText, const std::string& hideText) {
  RemoveCustomButton(show ? showText : hideText);
  AddCustomButton(show ? hideText : showText, {this, &DebugInfo::OnClickCustionButton});
}

void DebugInfo::OnClickCustionButton(const std::string& clicked) {
  // The main menu's one button, "performance", swaps the menu for the switches, built from their
  // present values so that the captions agree with the state.
  if (clicked == "性能相关") {
    ClearCustomButton();
    for (const ShowSwitch& entry : kSwitches) {
      ToggleButton(entry.get(), std::string("显示") + entry.name, std::string("隐藏") + entry.name);
    }
    ToggleButton(QualityStore::Current().shadows != ShadowQuality::Off, "开启阴影", "关闭阴影");
    S().justRemoved.clear();
    AddCustomButton("返回主菜单", {this, &DebugInfo::OnClickCustionButton});
    return;
  }
  if (clicked == "返回主菜单") {
    ClearCustomButton();
    AddCustomButtons();
    return;
  }
  for (const ShowSwitch& entry : kSwitches) {
    // "隐藏WaterObj" matches with show false: the water is hidden and the button becomes
    // "显示WaterObj". Exactly one entry can match, so the loop ends there.
    const bool show = clicked == std::string("显示") + entry.name;
    if (show || clicked == std::string("隐藏") + entry.name) {
      entry.set(show);
      ToggleButton(show, std::string("显示") + entry.name, std::string("隐藏") + entry.name);
      return;
    }
  }
  if (clicked == "开启阴影" || clicked == "关闭阴影") {
    const bool on = clicked == "开启阴影";
    // Switching shadows on sets HardOnly whatever the quality was before they were switched off.
    QualityStore::Current().shadows = on ? ShadowQuality::HardOnly : ShadowQuality::Off;
    ToggleButton(on, "开启阴影", "关闭阴影");
  }
}

void DebugInfo::OnCreate() {
  Component::OnCreate();
  const Vec2 screen = Screen::Size();
  m_debugWindowRect = {screen.x - 300, screen.y - 300, 300, 300};
  m_profilerWindowRect = {screen.x - 300, 0, 300, 170};
}

void DebugInfo::OnFirstFrame() {
  // Computed afresh from the size the screen has by now. Both windows sit at the right edge: on
  // 1280 by 720 the log starts at 980, 420 and the memory window at 980, 0.
  const Vec2 screen = Screen::Size();
  m_debugWindowRect = {screen.x - 300, screen.y - 300, 300, 300};
  m_profilerWindowRect = {screen.x - 300, 0, 300, 170};
  // From here on RefreshLogSize may measure text.
  S().m_bStart = true;
  AddCustomButtons();
  StartRoutine(UpdateFps());
  myStyle.fontSize = 20;
  myStyle.alignment = Vec2(0.5f);
  myStyle.textColor = {0.85f, 0.85f, 0.85f, 1};
  if (BuiltInAssets::Contains(kButtonPicture)) myStyle.picture = BuiltInAssets::Load<Texture>(kButtonPicture);
  btnStyle.fontSize = 18;
  btnStyle.alignment = Vec2(0.5f);
  btnStyle.textColor = {0.85f, 0.85f, 0.85f, 1};
  // The panels draw one weight of type, so the block's text is not bold.
  btnStyle.background = Color{0.08f, 0.08f, 0.1f, 0.9f};
  GetSceneObject()->SurviveSceneLoads();
}

void DebugInfo::OnDestroy() {
  S().m_bStart = false;
  Component::OnDestroy();
}

void DebugInfo::OnFrame() {
  // Dividing the scale by the delta cancels slow motion: scale 0.5 with delta 0.01 adds 50, just
  // as scale 1 with 0.02 does. A frame with zero delta adds nothing but is still counted below, so
  // it lowers the mean.
  if (Time::Delta() > 0) m_timeFlow += Time::Scale() / Time::Delta();
  m_frames += 1;
}

Routine DebugInfo::UpdateFps() {
  while (true) {
    // The mean of the single frames' rates, not frames over elapsed time: frames at 60 and 30 show
    // as 45.0.
    m_strFPS = text::ToString(m_timeFlow / m_frames, "F1");
    m_frames = 0;
    m_timeFlow = 0;
    co_await WaitSeconds{m_freqFPSUpdate};
  }
}

// A word whose English ends in a space is a prefix, so "显示WaterObj" gives "Show WaterObj". Unknown
// text gives an empty string, and the label beside the button stays blank.
std::string DebugInfo::English(std::string_view text) {
  for (const auto& [chinese, english] : kWords) {
    if (text == chinese) return std::string(english);
    // "显示" and "隐藏" lead a class's name.
    if (english.ends_with(' ') && text.starts_with(chinese))
      return fmt::format("{}{}", english, text.substr(chinese.size()));
  }
  return {};
}

// Must have the same lines in the same order as InfoText, under the same two flags, because the
// texts are drawn side by side and matched by line alone.
std::string DebugInfo::EnglishInfoText() const {
  std::string info = "Frames a second";
  if (showParticleInfo) info += "\nParticles\nParticle systems";
  if (showDeviceInfo) info += "\nProcessor MHz, cores\nMemory, MB\nGraphics device\nDevice model\nResolution";
  return info + "\nDelay";
}

std::string DebugInfo::InfoText() const {
  std::string info = "帧率:" + m_strFPS;
  if (showParticleInfo) info += "\n粒子数量:0\n粒子系统数量:0";
  if (showDeviceInfo) {
    const Vec2 screen = Screen::Size();
    info +=
        fmt::format("\nCPU频率:{} CPU核数{}\n设备内存{}\nGPU名称:{}\n设备型号:{}\n分辨率：{}*{}",
                    Device::Facts().processorMegahertz, Device::Facts().processorCount, Device::Facts().memoryMegabytes,
                    Screen::DeviceName(), Device::Facts().model, ToInt(screen.x), ToInt(screen.y));
  }
  return info + "\n延迟时间: 0ms";
}

// Applies waiting additions, draws, and then applies removals. Changes queued by a click are
// therefore sorted out after the drawing, within the same pass.
void DebugInfo::ShowButtons() {
  const int screenHeight = ToInt(Screen::Size().y);
  // Heights are given in units of the logical height, which is at least 750, so the divisor can't
  // be zero. A screen 1500 high with a logical height of 750 gets buttons of 100 and a step of
  // 120.
  const int logicHeight = std::max(750, UIRootAdapter::GetLogicHeight());
  const int h = screenHeight * 50 / logicHeight;
  const int step = h + screenHeight * 10 / logicHeight;
  auto& real = S().m_RealCusButtons;
  for (CustomButton& added : S().m_waitAddCusButtons) {
    const auto same =
        std::find_if(real.begin(), real.end(), [&](const CustomButton& b) { return b.text == added.text; });
    if (same != real.end()) {
      // A text already placed keeps its position and takes just the new callback.
      same->callback = added.callback;
      continue;
    }
    const auto place =
        std::find_if(real.begin(), real.end(), [&](const CustomButton& b) { return b.text == added.replaces; });
    // Goes in front of the button it replaces, which the removal step below then erases. If that
    // one is already gone, the search answers the end and the button is appended.
    real.insert(added.replaces.empty() ? real.end() : place, added);
  }
  S().m_waitAddCusButtons.clear();
  float x = 0, y = static_cast<float>(step);
  // A copy is drawn, so nothing a callback does can upset the loop.
  const std::vector<CustomButton> shown = real;
  for (const CustomButton& entry : shown) {
    if (Gui::Button(entry.text, Rect{x, y, 200, static_cast<float>(h)}, myStyle) && entry.callback) {
      entry.callback(entry.text);
    }
    // Beside the button, on the side towards the middle of the screen.
    const float beside = x == 0 ? 204 : x - 204;
    Gui::Label(English(entry.text), Rect{beside, y, 200, static_cast<float>(h)}, kEnglishLine);
    y += static_cast<float>(step);
    // A full first column continues at the top of one along the right edge.
    if (y >= static_cast<float>(screenHeight)) {
      y = 0;
      x = Screen::Size().x - 200;
    }
  }
  // A button that takes a removed one's place goes there now, and shows from the next pass like any addition.
  for (CustomButton& entry : real) {
    if (!S().m_waitDelCusButtons.contains(entry.text)) continue;
    auto& waiting = S().m_waitAddCusButtons;
    const auto heir = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const CustomButton& added) { return added.replaces == entry.text; });
    // An heir whose text is already placed stays in the queue, as putting it here would show that
    // text twice. The next pass merely updates the placed button's callback.
    if (heir == waiting.end() ||
        std::any_of(real.begin(), real.end(), [&](const CustomButton& b) { return b.text == heir->text; })) {
      continue;
    }
    // Overwritten where it stands, so the erase below no longer matches it. Without this a toggle
    // clicked in this pass would lose its place, and its successor would be appended at the end in
    // the next one.
    entry = *heir;
    entry.replaces.clear();
    waiting.erase(heir);
  }
  std::erase_if(real, [](const CustomButton& entry) { return S().m_waitDelCusButtons.contains(entry.text); });
  S().m_waitDelCusButtons.clear();
}

void DebugInfo::LogWindow() {
  // The style has to be complete before the measuring below, which uses it for wrapping.
  S().m_guiStyleLog.textColor = kWhite;
  S().m_guiStyleLog.alignment = Vec2(0, 0);
  S().m_guiStyleLog.wraps = true;
  // Only after the log changed, not on every pass: a scroll to the end in every frame would let no one scroll back.
  if (std::exchange(S().logChanged, false)) RefreshLogSize();
  Gui::Window("日志窗口", m_debugWindowRect, [&] {
    Gui::ScrollView(Rect{0, 20, 300, 280}, S().m_scrollPosition, [&] {
      // As wide as the text was measured at and as tall as its content, so that wrapped lines are not cut.
      Gui::Label(S().m_debugText, Rect{5, 0, 280, S().m_debutTextSize.y + 20}, S().m_guiStyleLog);
    });
    if (Gui::Button("X", Rect{270, 2, 20, 15})) m_bEnableDebugWindow = false;
    if (Gui::Button("Clear", Rect{20, 2, 50, 15})) {
      S().m_debugText.clear();
      // Measured at once, so the label shrinks with the emptied text.
      RefreshLogSize();
    }
  });
}

void DebugInfo::ProfilerWindow() {
  // The figures are read again only after the interval has passed and are redrawn from the members
  // in between.
  if (Time::RealTime() - m_profilerLastUpdateTime > m_profilerUpdateFreq) {
    m_profilerLastUpdateTime = Time::RealTime();
    const HeapFigures heap = HeapFigures::Now();
    const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
    // Without a script state the script figures show 0.
    const double script = lua ? static_cast<double>(lua->MemoryBytes()) : 0;
    m_usedHeapSize = KiB(heap.allocated);
    m_scriptHeapSize = m_scriptUsedSize = KiB(script);
    m_totalAllocatedMemory = KiB(heap.allocated);
    m_totalReservedMemory = KiB(heap.reserved);
    m_totalUnusedReservedMemory = KiB(heap.unusedReserved);
  }
  static constexpr const char* kCaptions[] = {"使用堆大小\t\t: ", "脚本堆大小\t\t: ", "脚本占用\t\t: ",
                                              "本地内存总量\t: ", "存储总量\t: ",     "未使用存储总量\t: "};
  // Paired with kCaptions by index, so both lists must keep the same order and the length of six
  // that the loop uses.
  const int64_t figures[] = {m_usedHeapSize,         m_scriptHeapSize,      m_scriptUsedSize,
                             m_totalAllocatedMemory, m_totalReservedMemory, m_totalUnusedReservedMemory};
  Gui::Window("性能窗口", m_profilerWindowRect, [&] {
    for (int i = 0; i < 6; ++i) {
      Gui::Label(fmt::format("{}{}k", kCaptions[i], figures[i]), Rect{5, 20 + 22.5f * static_cast<float>(i), 300, 20});
      const std::string_view caption = kCaptions[i];
      // The part before the first tab is the key into kWords: "使用堆大小" finds "Heap in use". A
      // caption changed here must be changed there too.
      Gui::Label(English(caption.substr(0, caption.find('\t'))), Rect{205, 20 + 22.5f * static_cast<float>(i), 95, 20},
                 kEnglishLine);
    }
  });
}

void DebugInfo::OnGui() {
  // Hides the whole overlay, including the ">>>" button that opens and closes the rest.
  if (!s_bShowForVideoVersion) return;
  const Vec2 screen = Screen::Size();
  m_BtnHeightOffset = screen.y * 25 / 750;
  const float x0 = static_cast<float>((ToInt(screen.x) - 250) / 2);
  if (Gui::Button(">>>", Rect{x0, 0, 250, m_BtnHeightOffset})) s_bShowDebugInfo = !s_bShowDebugInfo;
  if (!s_bShowDebugInfo) return;
  // The information block is itself a button, which shows or hides the custom buttons.
  if (Gui::Button(InfoText(), Rect{x0, m_BtnHeightOffset, 250, 120}, btnStyle))
    m_bShowDebugButtons = !m_bShowDebugButtons;
  GuiStyle english = kEnglishLine;
  // The same font size as the block keeps the English lines level with theirs.
  english.fontSize = btnStyle.fontSize;
  Gui::Label(EnglishInfoText(), Rect{x0 + 254, m_BtnHeightOffset, 200, 120}, english);
  // While the buttons are hidden, queued additions and removals wait, since ShowButtons is where
  // they are applied.
  if (m_bShowDebugButtons) ShowButtons();
  if (m_bEnableDebugWindow) LogWindow();
  if (m_bEnableProfilerWindow) ProfilerWindow();
}

void DescribeDebugInfo(reflect::Registry& types) {
  using T = DebugInfo;
  // The two overlay flags are registered as static fields, so they can be set without an instance;
  // the window and information flags belong to the component.
  types.Class<T, Component>("DebugInfo")
      .StaticMethod("Create", &T::Create)
      .StaticMethod("AddDebugLog", &T::AddDebugLog)
      .StaticMethod("AddCustomButton", &T::AddCustomButton)
      .StaticMethod("RemoveCustomButton", &T::RemoveCustomButton)
      .StaticMethod("ClearCustomButton", &T::ClearCustomButton)
      .StaticField("s_bShowForVideoVersion", &T::s_bShowForVideoVersion)
      .StaticField("s_bShowDebugInfo", &T::s_bShowDebugInfo)
      .Field("m_bEnableDebugWindow", &T::m_bEnableDebugWindow)
      .Field("m_bEnableProfilerWindow", &T::m_bEnableProfilerWindow)
      .Field("showParticleInfo", &T::showParticleInfo)
      .Field("showDeviceInfo", &T::showDeviceInfo);
}

}  // namespace quorvel
