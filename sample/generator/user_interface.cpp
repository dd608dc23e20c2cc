/*
 * Writes what the interface needs: fonts, the start logo with its jingle, texts in two languages,
 * pictures, a short film, and the templates of the HUD and the menu. `Window` is the common base
 * of those two templates: it makes the root, canvas and manifest, and its methods enter elements
 * and text keys in the manifest as they are added. One painted landscape serves both the still
 * picture and the film. Keys, element names and sound events are plain strings that have to agree
 * with the tables and banks that define them.
 */
#include "audio/sound_behaviours.h"
#include "content.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/base/math/color.h"
#include "engine/base/math/numeric.h"
#include "engine/base/text/text.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_package.h"
#include "engine/video/film_writer.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/layout/alignment.h"
#include "engine/widgets/text/label.h"
#include "resources/mapping/mapping_files.h"
#include "steps.h"
#include "ui/core/manifest.h"
#include "ui/core/ui_manager.h"
#include "ui/graphics/followers.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/game_i18n.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/video_manager.h"
#include "ui/tweens/tween_groups.h"
#include "ui/tweens/tween_kinds.h"
#include "ui/tweens/tweener.h"
#include "ui/widgets/button_ex.h"
#include "ui/widgets/small_controls.h"

namespace quorvel::sample {
namespace {

using widgets::Slot;

constexpr int kIconSide = 64;

// Both tables must hold the same keys, among them those passed to `Localise` and `AddButton`. In a
// raw string `\n` stays a backslash and an n, so the line break is left to whoever reads the
// table. `menu_language` shows the name of the other language.
constexpr std::string_view kEnglish = R"(hud_menu = "Menu"
hud_you = "Traveller"
menu_title = "Quorvel"
menu_story = "The village is quiet today.\nWalk with <b>W A S D</b>; the boat takes you to the island and back."
menu_story_island = "The wind runs over the island's meadow.\nWalk with <b>W A S D</b>; the boat takes you back to the village."
menu_language = "中文"
menu_film = "Play the film"
menu_travel = "Take the boat"
menu_close = "Back"
menu_quit = "Quit"
UI_ANIMATION_TEXT_SKIP = "Skip"
RANDOM_ANIM_LETTER_SYMBOL = "0023;0025;0026;002A;003F;0040;2591;2592"
CINEMA_STORY_LINE_1 = "The tide comes in as the sun goes down."
CINEMA_STORY_LINE_2 = "Somewhere past the hills, the road goes on."
CINEMA_STORY_BUBBLE = "What a view!"
)";
constexpr std::string_view kChinese = R"(hud_menu = "菜单"
hud_you = "旅人"
menu_title = "阔维尔"
menu_story = "今天的村庄十分安静。\n用 <b>W A S D</b> 行走；乘船可往返海岛。"
menu_story_island = "风吹过海岛的草地。\n用 <b>W A S D</b> 行走；乘船可返回村庄。"
menu_language = "English"
menu_film = "播放影片"
menu_travel = "乘船"
menu_close = "返回"
menu_quit = "退出"
UI_ANIMATION_TEXT_SKIP = "跳过"
RANDOM_ANIM_LETTER_SYMBOL = "0023;0025;0026;002A;003F;0040;2591;2592"
CINEMA_STORY_LINE_1 = "夕阳西下，潮水涨起。"
CINEMA_STORY_LINE_2 = "山的那边，路还在延伸。"
CINEMA_STORY_BUBBLE = "好美的景色！"
)";

/// Hills under a sun; both `place` and `sunHeight` run from 0 to 1.
Color Landscape(Vec2 place, float sunHeight) {
  // The nearer hills are tested first, so they cover the farther ones, and both cover the sun.
  // Their crests run from 0.16 to 0.28 and from 0.30 to 0.46 of the height.
  if (place.y < 0.22f + 0.06f * std::sin(place.x * 7 + 2)) return {0.2f, 0.42f, 0.25f};
  if (place.y < 0.38f + 0.08f * std::sin(place.x * 11)) return {0.3f, 0.42f, 0.52f};
  // The sky goes from orange to blue with height, and faster the higher the sun stands.
  const Color sky = Lerp(Color(0.98f, 0.75f, 0.5f), Color(0.3f, 0.5f, 0.85f), place.y * (0.6f + sunHeight));
  // Widening x by 16/9 keeps the sun round in pictures of that shape, which 256 x 144 and 192 x
  // 108 both are. Its edge blends out between 0.11 and 0.13 of the picture's height.
  return Lerp(sky, Color(1, 0.96f, 0.75f),
              InverseLerp(0.13f, 0.11f, Length((place - Vec2(0.65f, sunHeight)) * Vec2(16.0f / 9, 1))));
}

/// A gem beside a coin.
Color IconPixel(int x, int y) {
  // Maps a pixel to -1 to 1 within its own icon; the remainder starts x again at 0 for the second
  // one.
  const Vec2 offset = (Vec2(x % kIconSide, y) + 0.5f) / (kIconSide / 2.0f) - 1.0f;
  const bool isGem = x < kIconSide;
  // The sum of both distances makes a diamond, the straight distance a circle.
  const float distance = isGem ? std::abs(offset.x) + std::abs(offset.y) : Length(offset);
  const Color color = isGem ? Color(0.35f, 0.8f, 1) : Color(1, 0.8f, 0.25f);
  return (color * (0.8f + 0.25f * offset.y)).WithAlpha(InverseLerp(0.95f, 0.9f, distance));
}

void WritePictures(Content& content) {
  constexpr std::string_view kAtlas = "ui/atlas/icons.png";
  content.Paint(kAtlas, 2 * kIconSide, kIconSide, &IconPixel);
  PackSpriteMapping mapping;
  // The names follow the order in which `IconPixel` paints: "gem" gets the square at 0, "coin" the
  // one at 64.
  for (float left = 0; const char* name : {"gem", "coin"}) {
    mapping.items.push_back({name, std::string(kAtlas), {left, 0, kIconSide, kIconSide}});
    left += kIconSide;
  }
  // The mapping is written straight to a path and not through `content.Write`, so its folder is
  // made first.
  files::CreateFolder(content.Path("files/asset"));
  mapping.WriteToFile(content.Path("files/asset/sprite_mapping.json"), false);

  content.Paint("ui/pictures/hills.png", 256, 144, [](int x, int y) {
    return Landscape({x / 256.0f, y / 144.0f}, 0.65f);
  });
  // The shader has to be loadable by the time this step runs.
  content.Save(*MakeRef<Material>(content.Load<Shader>("shaders/ui_background.shader")), UIBackground::MATERIAL_PATH);
}

// The sun climbs from 0.3 in the first picture to about 0.79 in the last. It starts hidden, as the
// farther crest stands at about 0.44 there and the sun's top reaches no higher than 0.43.
void WriteFilm(Content& content) {
  constexpr int kPictures = 36, kWidth = 192, kHeight = 108;
  content.Write(
      "package/films/sunrise.mp4", EncodeFilm(kPictures, 12, [](int index) {
        Bitmap picture(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x)
            picture.SetPixel(
                x, y, Color32::From(Landscape(Vec2(x, y) / Vec2(kWidth, kHeight), 0.3f + 0.5f * index / kPictures)));
        }
        return picture;
      }));
}

/// A template whose canvas is drawn by the UI camera, with a manifest on its root.
class Window {
 public:
  // The root stays dormant while the window is put together. A higher `sortingOrder` lies in
  // front: the menu uses 10, the HUD 0.
  Window(std::string_view name, int sortingOrder)
      : root(SceneObject::CreateDormant(name)), manifest(root->AddComponent<Manifest>()) {
    canvas = widgets::AddCanvas(*SceneObject::Create("Canvas", root->GetTransform()), {1280, 720});
    canvas->SetMode(CanvasMode::Camera);
    canvas->sortingOrder = sortingOrder;
    canvas->GetSceneObject()->AddComponent<ScreenCavasCameraSetter>();
  }

  template <class T>
  Handle<T> List(Handle<T> element) {
    // The entry takes the element's own name, so names should differ within a window. The element
    // is returned so that calls can be nested.
    manifest->Items.push_back({element->Name(), element.Lock()});
    return element;
  }

  // Ties the label to a key of the language tables. Labels are created with empty text, and the
  // key in the manifest stands for what they will show.
  Handle<Label> Localise(Handle<Label> label, std::string key) {
    label->i18nFontName = LanguageManager::FontName;
    manifest->I18NTexts.push_back({std::move(key), label});
    return label;
  }

  void AddButton(const Component& parent, const Slot& slot, std::string key) {
    const auto button = List(widgets::AddControl<ButtonEx>(parent, slot, ""));
    button->GetSceneObject()->AddComponent<UIPlaySound>()->Event = "Play_Click";
    // The control comes with a child named "Label", which is looked up by that name. The button is
    // listed under its slot's name, while the key belongs to the label.
    Localise(button->GetTransform()->Find("Label")->GetComponent<Label>(), std::move(key))->SetFontSize(22);
  }

  // Members are initialised in the order they are declared, so `root` must stay ahead of
  // `manifest`, which is added to it.
  Handle<SceneObject> root;
  Handle<Manifest> manifest;
  Handle<Canvas> canvas;
};

/// Lies over a film, and keeps pointers from what the film hides.
void AddFilmOverlay(const SceneObject& parent) {
  const Handle<SceneObject> overlay = SceneObject::Create("FilmOverlay", parent.GetTransform());
  const auto canvas = widgets::AddCanvas(*SceneObject::Create("Canvas", overlay->GetTransform()), {1280, 720});
  // In front of the HUD at 0 and the menu at 10.
  canvas->sortingOrder = 100;
  // Added before the button, so that the button lies above the blocker and can still be pressed.
  widgets::Add<NonDrawingGraphic>(*canvas, Slot::Filling("Blocker"));
  const auto skip = widgets::AddButton(*canvas, {"SkipButton", {-85, 46}, {130, 52}, {1, 0}, {1, 0}, Vec2(0.5f)}, "");
  overlay->AddComponent<CGUIController>()->SkipText = skip->GetTransform()->Find("Label")->GetComponent<Label>();
}

void WriteHud(Content& content) {
  Window hud("Hud", 0);
  const auto camera = SceneObject::Create("UICamera", hud.root->GetTransform())->AddComponent<Camera>();
  camera->GetTransform()->SetLocalPosition({0, 0, -100});
  camera->orthographic = true;
  camera->depth = 20;
  // Clears depth alone, so what was drawn before stays visible behind the interface.
  camera->clearMode = ClearMode::Depth;
  // Sees the canvas's layer and no other; layer 5, for example, would give the mask 32.
  camera->cullingMask = 1 << hud.canvas->GetSceneObject()->Layer();

  const auto boards = hud.List(widgets::Add<UILookDownFollowManager>(*hud.canvas, Slot::Filling("Boards")));
  boards->offsetHeight = 2.1f;
  const auto board = widgets::AddLabel(*boards, {"Board", {}, {200, 32}}, "", 22);
  hud.Localise(hud.List(board), "hud_you")->GetSceneObject()->AddComponent<ShadowEffect>()->SetOutline(true);

  // Hangs from the upper left corner, so a negative y leads down into the screen.
  const auto purse = widgets::AddPanel(*hud.canvas, {"Purse", {20, -20}, {150, 52}, {0, 1}});
  hud.List(widgets::Add<SpriteImage>(*purse, {"Coin", {-45, 0}, {36, 36}}));
  hud.List(widgets::AddLabel(*purse, {"Coins", {20, 0}, {90, 40}}, "", 24));
  // The position is that of the button's centre, measured from the upper right corner. With half
  // of 130 x 52 taken off, 85 - 65 and 46 - 26 both leave a margin of 20.
  hud.AddButton(*hud.canvas, {"Menu", {-85, -46}, {130, 52}, Vec2(1), Vec2(1), Vec2(0.5f)}, "hud_menu");
  AddFilmOverlay(*hud.root);
  content.SaveTemplate(hud.root, "prefab/ui/hud.prefab");
}

void WriteMenu(Content& content) {
  Window menu("Menu", 10);
  menu.root->AddComponent<UITweenGroupManager>();
  menu.List(widgets::Add<TextureImage>(*menu.canvas, Slot::Filling("Backdrop")));
  const auto panel = menu.List(widgets::AddPanel(*menu.canvas, {"Panel", {}, {720, 420}}));
  const auto pop = panel->GetSceneObject()->AddComponent<TweenScale>();
  pop->from = Vec3(0.7f);
  pop->duration = 0.25f;
  pop->method = UITweener::Method::EaseOut;
  pop->tweenGroup = 1;
  // Disabled in the template, so the panel doesn't grow from 0.7 by itself; the tween has to be
  // started, and group 1 is there to address it.
  pop->SetEnabled(false);

  // Positions count from the panel's centre, which is 360 from its left and right edges. The left
  // column lines up at -324: -296 - 28 for the emblem, -164 - 160 for the picture and -224 - 100
  // for the language button.
  menu.List(widgets::Add<SpriteImage>(*panel, {"Emblem", {-296, 152}, {56, 56}}));
  menu.Localise(menu.List(widgets::AddLabel(*panel, {"Title", {30, 152}, {560, 64}}, "", 40, Alignment::Left)),
                "menu_title");
  menu.List(widgets::Add<TextureImage>(*panel, {"Picture", {-164, 10}, {320, 180}}));
  menu.Localise(menu.List(widgets::AddLabel(*panel, {"Story", {176, 40}, {310, 120}}, "", 22, Alignment::Left)),
                "menu_story");
  menu.AddButton(*panel, {"Travel", {136, -52}, {230, 56}}, "menu_travel");
  menu.AddButton(*panel, {"Language", {-224, -148}, {200, 56}}, "menu_language");
  menu.AddButton(*panel, {"Film", {0, -148}, {200, 56}}, "menu_film");
  menu.AddButton(*panel, {"Close", {224, -148}, {200, 56}}, "menu_close");
  menu.AddButton(*panel, {"Quit", {292, 152}, {120, 48}}, "menu_quit");
  content.SaveTemplate(menu.root, "prefab/ui/menu.prefab");
}

/// The fonts that the game gives each language in place of the built-in ones: the default language's under the plain
/// family names, the others' with their codes.
void WriteFonts(Content& content) {
  // Read from the machine that runs the generator, so these fonts must be installed at these
  // paths.
  constexpr std::string_view kChineseFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  constexpr std::string_view kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  constexpr std::string_view kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const auto copy = [&](std::string_view from, std::string_view to) { content.Write(to, files::Read(from)); };
  copy(kChineseFace, FontManager::FONT_PATH);
  copy(kLatinBold, FontManager::BOLDFONT_PATH);
  // The code fills both places of the path's format and is the same as in the name of the language
  // file.
  copy(kLatin, text::Format(FontManager::FONT_LANG_PATH_FORMAT, "en-US", "en-US"));
  copy(kLatinBold, text::Format(FontManager::BOLDFONT_LANG_PATH_FORMAT, "en-US", "en-US"));
}

/// A chord that rises while the logo shows.
Bytes LogoJingle() {
  // 24000 samples, 1.5 s, as long as the logo's `Time` in `WriteLogo`; change them together.
  constexpr int kRate = 16000, kLength = kRate * 3 / 2;
  std::vector<int16_t> samples(kLength);
  for (int i = 0; i < kLength; ++i) {
    // Fades in over an eighth of a second, then falls evenly to nothing at the end, so neither end
    // clicks.
    const float t = static_cast<float>(i) / kRate, fade = std::min(1.0f, t * 8) * (1 - static_cast<float>(i) / kLength);
    float wave = 0;
    // The phase grows with t + 0.05 t², so the pitch rises by a tenth a second: 261.6 Hz ends near
    // 301 Hz after 1.5 s.
    for (const float hertz : {261.6f, 329.6f, 392.0f}) wave += std::sin(2 * kPi * hertz * (1 + 0.05f * t) * t);
    // Three waves add up to 3 at most, and 18000 fits into 16 bits.
    samples[i] = ToInt<int16_t>(6000 * fade * wave);
  }
  return MakeRef<SoundClip>(std::move(samples), 1, kRate)->EncodeWav();
}

/// The edition's settings and its start logo, built into the application, and the logo's music.
void WriteLogo(Content& content) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("StartLogo");
  const auto canvas = widgets::AddCanvas(*SceneObject::Create("Canvas", root->GetTransform()), {1280, 720});
  // Over the built-in windows, which the start shows at once.
  canvas->sortingOrder = 30002;
  const auto backdrop = widgets::AddPanel(*canvas, Slot::Filling("Backdrop"), Color(0.07f, 0.08f, 0.12f));
  widgets::AddLabel(*backdrop, {"Title", {}, {900, 140}}, "Quorvel", 80);
  const auto logo = root->AddComponent<MBLogoData>();
  logo->Go = backdrop->GetSceneObject();
  logo->Time = 1.5f;
  root->AddComponent<MBPlayLogo>()->LogoDataList = {logo};
  // Goes into the builtin folder by way of the free function, unlike the other templates here. The
  // object is destroyed just after, so the save has to come first.
  quorvel::SaveTemplate(*root, content.Path("files/builtin"), "ui/start_logo.prefab");
  DestroyNow(root);
  // Names the template saved above, without its extension, and the event of the bank below.
  content.Write(
      "files/builtin/GameI18N/GameI18NConfig.json",
      R"({"LogoTemplatePath": "ui/start_logo", "LogoBGMName": "Play_Logo", "DirserverPurpose": "juvo_tw_live"})");

  constexpr std::string_view kBank = R"({"events": {"Play_Logo": [{"play": "logo.wav", "volume": 0.4}]}})";
  SoundPackage package;
  package.files.Add("logo.bnk", Bytes(kBank.begin(), kBank.end()));
  package.files.Add("logo.wav", LogoJingle());
  content.Write("files/audio/logo.pck", package.Write());
}

}  // namespace

// Fonts, texts and templates are tied by names and codes, not by data passed between these calls.
void WriteUserInterface(Content& content) {
  WriteFonts(content);
  WriteLogo(content);
  content.Write("languages/en-US.txt", kEnglish);
  content.Write("languages/zh-CN.txt", kChinese);
  content.Write("files/data/using_binary_i18n", "on");
  WritePictures(content);
  WriteFilm(content);
  WriteHud(content);
  WriteMenu(content);
}

}  // namespace quorvel::sample
