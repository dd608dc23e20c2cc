#include "engine/panels/gui_context.h"

#include <imgui_internal.h>

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/input/input.h"
#include "engine/panels/gui.h"
#include "engine/platform/device.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/draw.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/widgets/text/font.h"

namespace quorvel {
namespace {

constexpr std::pair<ImGuiKey, InputKey> kKeys[] = {{ImGuiKey_Tab, InputKey::Tab},
                                                   {ImGuiKey_LeftArrow, InputKey::Left},
                                                   {ImGuiKey_RightArrow, InputKey::Right},
                                                   {ImGuiKey_UpArrow, InputKey::Up},
                                                   {ImGuiKey_DownArrow, InputKey::Down},
                                                   {ImGuiKey_Home, InputKey::Home},
                                                   {ImGuiKey_End, InputKey::End},
                                                   {ImGuiKey_Delete, InputKey::Delete},
                                                   {ImGuiKey_Backspace, InputKey::Backspace},
                                                   {ImGuiKey_Enter, InputKey::Enter},
                                                   {ImGuiKey_KeyPadEnter, InputKey::KeypadEnter},
                                                   {ImGuiKey_Escape, InputKey::Escape},
                                                   {ImGuiKey_A, InputKey::A},
                                                   {ImGuiKey_C, InputKey::C},
                                                   {ImGuiKey_V, InputKey::V},
                                                   {ImGuiKey_X, InputKey::X},
                                                   {ImGuiKey_Y, InputKey::Y},
                                                   {ImGuiKey_Z, InputKey::Z}};

/// A tap within one frame must show as held, or the library would miss it.
bool IsDown(InputKey key) { return Input::IsHeld(key) || Input::WasPressed(key); }

}  // namespace

void GuiContext::RunPass() {
  GuiContext* context = ExistingGlobal<GuiContext>();
  if (context) {
    context->shown.clear();
    context->hasPointer = context->holdsPointer = context->hasKeyboard = false;
    context->windowAreas.clear();
  }
  if (Scene::HasPass(ComponentPass::Gui)) Global<GuiContext>().Run();
}

GuiContext& GuiContext::Current() {
  GuiContext* context = ExistingGlobal<GuiContext>();
  if (!context || !context->_isInPass) Fail("panels can only be shown from OnGui");
  if (context->flows.empty()) context->Begin();
  return *context;
}

GuiContext::GuiContext() : _context(ImGui::CreateContext()) {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  for (const auto& [theirs, ours] : kKeys) io.KeyMap[theirs] = static_cast<int>(ours);
  io.SetClipboardTextFn = [](void*, const char* text) { Device::SetClipboard(text); };
  io.GetClipboardTextFn = [](void*) { return (Global<GuiContext>()._clipboard = Device::Clipboard()).c_str(); };
  for (char32_t code = ' '; code <= '~'; ++code) _characters.insert(code);
  _fonts[GuiStyle().fontSize] = nullptr;
}

GuiContext::~GuiContext() { ImGui::DestroyContext(_context); }

// The library's frame begins with the first control, since most components that are asked show nothing.
void GuiContext::Run() {
  scale = 1;
  tint = kWhite;
  _isInPass = true;
  Scene::RunPass(ComponentPass::Gui);
  // Scopes that a failing panel left open.
  while (!opened.empty()) Gui::End();
  _isInPass = false;
  if (!flows.empty()) Finish();
}

void GuiContext::Begin() {
  if (_areFontsStale) BakeFonts();
  FeedInput();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(ToIm(Screen::Size()));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("##screen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  _screen = ImGui::GetCurrentWindow();
  flows.emplace_back();
  nextId = 0;
}

void GuiContext::Finish() {
  const bool isOverPanel = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) && !ImGui::IsWindowHovered();
  hasPointer = isOverPanel || ImGui::IsAnyItemHovered() || (_wasOverPanel && ImGui::IsAnyMouseDown());
  _wasOverPanel = hasPointer;
  // A control drawn on the screen itself stands in no panel's area, so the pointer over it is held too.
  holdsPointer = ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup) ||
                 (ImGui::IsAnyItemHovered() && GImGui->HoveredWindow == _screen);
  hasKeyboard = ImGui::GetIO().WantTextInput;
  flows.clear();
  ImGui::End();
  ImGui::Render();
  const float top = Screen::Size().y;
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (!window->Active || window->Hidden || window == _screen || (window->Flags & ImGuiWindowFlags_ChildWindow)) {
      continue;
    }
    windowAreas.push_back({window->Pos.x, top - window->Pos.y - window->Size.y, window->Size.x, window->Size.y});
  }
  if (gl::Gpu::Current().IsDrawing()) {
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int i = 0; i < data.CmdListsCount; ++i) Submit(*data.CmdLists[i]);
  }
  _used.clear();
}

ImFont* GuiContext::FontFor(int size, std::string_view text) {
  for (size_t position = 0; position < text.size();) {
    const char32_t code = text::NextCodePoint(text, position);
    if (code > '~' && code <= IM_UNICODE_CODEPOINT_MAX) _areFontsStale |= _characters.insert(code).second;
  }
  const auto [entry, isNew] = _fonts.try_emplace(Clamp(RoundToInt(static_cast<float>(size) * scale), 4, 128));
  _areFontsStale |= isNew;
  return entry->second ? entry->second : ImGui::GetIO().FontDefault;
}

ImTextureID GuiContext::Use(const Ref<Texture>& texture) { return &*_used.emplace_back(texture); }

ImU32 GuiContext::Tinted(Color color) const { return std::bit_cast<ImU32>(Color32::From(color * tint)); }

void GuiContext::BakeFonts() {
  if (_fontFile.empty()) _fontFile = files::Read(Font::BuiltInFile());
  std::vector<ImWchar> ranges;
  for (const char32_t code : _characters) ranges.insert(ranges.end(), 2, static_cast<ImWchar>(code));
  ranges.push_back(0);

  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  config.OversampleH = 1;
  config.PixelSnapH = true;
  for (auto& [size, font] : _fonts) {
    // The library's size is that of a line; ours is that of a letter.
    font = io.Fonts->AddFontFromMemoryTTF(_fontFile.data(), static_cast<int>(_fontFile.size()),
                                          std::round(static_cast<float>(size) * 1.17f), &config, ranges.data());
  }
  io.FontDefault = _fonts.at(GuiStyle().fontSize);

  unsigned char* alphas = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsAlpha8(&alphas, &width, &height);
  Bitmap atlas(width, height, PixelFormat::Alpha8);
  std::copy_n(alphas, atlas.Data().size(), atlas.Data().begin());
  _atlas = MakeRef<ImageTexture>(std::move(atlas));
  io.Fonts->SetTexID(static_cast<Texture*>(_atlas.Get()));
  io.Fonts->ClearInputData();
  _areFontsStale = false;
}

void GuiContext::FeedInput() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ToIm(Screen::Size());
  io.DeltaTime = std::max(Time::UnscaledDelta(), 1e-4f);
  // A click pressed and let go within one frame is seen up in the next, and the second of two quick clicks a frame
  // later than Input has it. A move that came after them reaches Input meanwhile, so the pointer is held where the
  // clicks were until the panels have seen them: otherwise a slow frame takes a release or a press, and the click with
  // it, to wherever the pointer went next.
  const Vec2 pointer = std::exchange(_heldPointer, std::nullopt).value_or(Input::MousePosition());
  io.MousePos = {pointer.x, Screen::Size().y - pointer.y};
  io.MouseWheel = Input::WheelMotion().y;
  for (int button = 0; button < 3; ++button) {
    // Input gives each of two quick clicks a frame, so that the panels would see one long press: a click that comes
    // while they see the button down goes up for a frame first, which makes a double click one.
    const InputKey key = MouseButton(button);
    bool down = IsDown(key);
    const auto index = static_cast<size_t>(button);
    if (std::exchange(_buttonOwed[index], false)) {
      down = true;
    } else if (Input::WasPressed(key) && _buttonFedDown[index]) {
      down = false;
      _buttonOwed[index] = true;
    }
    _buttonFedDown[index] = down;
    io.MouseDown[button] = down;
    // An owed press is one that Input took where its pointer is now; an owed up is where the down was given.
    if (_buttonOwed[index]) {
      _heldPointer = Input::MousePosition();
    } else if (down && !Input::IsHeld(key)) {
      _heldPointer = pointer;
    }
  }
  // The library reads Control once a frame, and drops what is typed while it is down. So the keystrokes are fed up to
  // the first at which Control changed, and the rest in the frames after: Ctrl+A and the digits typed after it within
  // one slow frame select and then type, in that order.
  const std::span<const Keystroke> typed = Input::Keystrokes();
  _keystrokes.insert(_keystrokes.end(), typed.begin(), typed.end());
  size_t count = 0;
  while (count < _keystrokes.size() && _keystrokes[count].control == _keystrokes.front().control) ++count;
  const std::span<const Keystroke> now(_keystrokes.data(), count);
  const std::span<const Keystroke> later(_keystrokes.data() + count, _keystrokes.size() - count);
  const auto pressedIn = [](std::span<const Keystroke> strokes, InputKey key) {
    return std::ranges::any_of(strokes, [key](const Keystroke& stroke) { return stroke.key == key && !stroke.repeat; });
  };
  // A key whose press waits goes down in the library with it.
  for (const auto& [theirs, ours] : kKeys) {
    io.KeysDown[static_cast<int>(ours)] = pressedIn(now, ours) || (Input::IsHeld(ours) && !pressedIn(later, ours));
  }
  io.KeyCtrl = count > 0 ? now.front().control : IsDown(InputKey::LeftControl) || IsDown(InputKey::RightControl);
  io.KeyShift = IsDown(InputKey::LeftShift) || IsDown(InputKey::RightShift);
  for (const Keystroke& stroke : now) io.AddInputCharactersUTF8(stroke.text.c_str());
  _keystrokes.erase(_keystrokes.begin(), _keystrokes.begin() + static_cast<std::ptrdiff_t>(count));
}

void GuiContext::Submit(const ImDrawList& list) {
  if (!_mesh) {
    _mesh = MakeRef<Mesh>();
    _material = Material::WithShader("Quorvel/Canvas");
  }
  const float top = Screen::Size().y;
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Color32> colors;
  for (const ImDrawVert& vertex : list.VtxBuffer) {
    positions.emplace_back(vertex.pos.x, top - vertex.pos.y, 0);
    uvs.push_back(FromIm(vertex.uv));
    colors.push_back(std::bit_cast<Color32>(vertex.col));
  }
  _mesh->Clear();
  _mesh->SetPositions(positions);
  _mesh->SetUvs(0, uvs);
  _mesh->SetColors(colors);
  for (int part = 0; part < list.CmdBuffer.Size; ++part) {
    const ImDrawIdx* first = list.IdxBuffer.Data + list.CmdBuffer[part].IdxOffset;
    _mesh->SetIndices(std::vector<uint32_t>(first, first + list.CmdBuffer[part].ElemCount), part);
  }

  for (int part = 0; part < list.CmdBuffer.Size; ++part) {
    const ImVec4 clip = list.CmdBuffer[part].ClipRect;
    const StateOverrides overrides{.depthTest = Comparison::Always,
                                   .scissor = Rect::FromMinMax({clip.x, top - clip.w}, {clip.z, top - clip.y})};
    _material->SetMainTexture(static_cast<Texture*>(list.CmdBuffer[part].TextureId));
    Draw::Now({.mesh = _mesh.Get(), .material = _material.Get(), .part = part, .overrides = &overrides});
  }
  _material->SetMainTexture(nullptr);
}

}  // namespace quorvel
