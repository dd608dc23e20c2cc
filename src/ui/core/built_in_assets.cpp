/*
 * Builds two UI templates in code, a message box and a download window, and registers them with a
 * small set of languages as built-in assets. Both windows go through one builder, which creates
 * the canvas and enters elements in the window's `Manifest`, where other code finds them by key.
 * The language part writes a text file and fonts for each language, then a config that names them.
 */
#include "engine/assets/built_in_assets.h"
#include "engine/assets/asset.h"
#include "engine/assets/template.h"
#include "engine/base/math/color.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/layout/alignment.h"
#include "engine/widgets/layout/layout_groups.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/label.h"
#include "foundation/persistence/json_serializer.h"
#include "ui/core/manifest.h"
#include "ui/core/windows.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {
namespace {

using widgets::Slot;

/// A template whose first child covers the screen and lists the elements.
class WindowBuilder {
 public:
  // The manifest sits on the backdrop panel, so elements added to `sheet` become children of that
  // panel.
  WindowBuilder(std::string_view name, int sortingOrder, Color backdrop) : made(MakeRef<Template>(name)) {
    const Handle<Canvas> canvas = widgets::AddCanvas(*made->Root(), {1280, 720});
    canvas->sortingOrder = sortingOrder;
    sheet = widgets::AddPanel(*canvas, Slot::Filling("Sheet"), backdrop)->GetSceneObject()->AddComponent<Manifest>();
  }

  /// Lists an element under its own name, unless a key is given.
  template <class T>
  Handle<T> List(Handle<T> element, std::string key = {}) {
    // Only an element that is itself a label gets the font name, so a button's caption has to be
    // listed separately.
    if (const auto label = element.template As<Label>()) label->i18nFontName = LanguageManager::FontName;
    sheet->Items.push_back({key.empty() ? element->Name() : std::move(key), element.Lock()});
    return element;
  }

  Ref<Template> made;
  Handle<Manifest> sheet;
};

// Its sorting order is one above the download window's 30000.
Ref<Asset> MessageBox() {
  WindowBuilder window("ui_messagebox", 30001, {0, 0, 0, 0.6f});
  const auto panel = widgets::AddPanel(*window.sheet, {"Panel", {}, {680, 380}}, widgets::kPanelColor.WithAlpha(1));
  window.List(widgets::AddLabel(*panel, {"title", {0, 150}, {560, 48}}, "", 28))->SetBold(true);
  window.List(widgets::AddLabel(*panel, {"message", {0, 10}, {600, 220}}, "", 22));
  const auto row = widgets::Add<LineLayout>(*panel, {"Answers", {0, -140}, {620, 52}});
  row->SetAlignment(Alignment::Center);
  row->SetSpacing(24);
  row->SetSetsWidths(false);
  row->SetSetsHeights(false);
  // Three buttons of 180 and two gaps of 24 take 588 of the row's 620.
  for (const int number : {1, 2, 3}) {
    const auto button = window.List(widgets::AddButton(*row, {fmt::format("button{}", number), {}, {180, 52}}, ""));
    // Each caption object is called "Label", so explicit keys keep the three entries from clashing
    // in the manifest.
    window.List(button->GetTransform()->Find("Label")->GetComponent<Label>(), fmt::format("btnText{}", number));
  }
  // Listed before it is hidden, so code can still reach it by key and show it.
  window.List(widgets::AddButton(*panel, {"ButtonClose", {310, 160}, {40, 40}}, "×"))
      ->GetSceneObject()
      ->SetActive(false);
  return window.made;
}

Ref<Asset> DownloadWindow() {
  WindowBuilder window("ui_download", 30000, {0.05f, 0.06f, 0.09f});
  const Manifest& sheet = *window.sheet;
  const Vec2 bottom{0.5f, 0};
  // Positions are offsets from the anchor given last: {0, 1} is the top left, and `bottom` the
  // middle of the lower edge.
  window.List(widgets::AddLabel(sheet, {"version", {20, -16}, {600, 32}, {0, 1}}, "", 18, Alignment::Left));
  window.List(widgets::AddLabel(sheet, {"text_center", {}, {1000, 200}}, "", 26));
  window.List(widgets::AddLabel(sheet, {"text", {-100, 96}, {800, 32}, bottom}, "", 20, Alignment::Left));
  // The status text spans x from -500 to 300 and the speed from 300 to 500, together as wide as
  // the 1000 of the bar below.
  window.List(widgets::AddLabel(sheet, {"speed", {400, 96}, {200, 32}, bottom}, "", 20, Alignment::Right));
  const auto progress = window.List(widgets::AddSlider(sheet, {"progress", {0, 64}, {1000, 24}, bottom}));
  // The slider only displays progress, so it takes no input and its handle is hidden.
  progress->SetInteractable(false);
  progress->HandleRect()->GetSceneObject()->SetActive(false);
  return window.made;
}

struct BuiltInLanguage {
  std::string_view code;
  std::string_view texts;
};
constexpr BuiltInLanguage kLanguages[] = {
    {"zh-CN", R"(I18N_CG_UI_SkipCG = "跳过")"},
    {"en-US", R"(I18N_CG_UI_SkipCG = "Skip")"},
};

}  // namespace

void AddBuiltInUIAssets() {
  BuiltInAssets::Add(UIMassageBox::kTemplate, &MessageBox);
  BuiltInAssets::Add(UIDownload::kTemplate, &DownloadWindow);

  LanguageJsonConfig config = LanguageJsonConfig::DefaultConfig();
  // Drops the default entries so that the config lists just the languages added below.
  config.languages.clear();
  for (const auto& [code, texts] : kLanguages) {
    // The reference points into the vector and holds only until the next `emplace_back`, so it
    // must not outlive this pass.
    LanguageJsonConfig::Language& language = config.languages.emplace_back(LanguageJsonConfig::DefaultLanguage());
    language.language = code;
    BuiltInAssets::AddFile(text::Format(config.textPathFormat, code) + ".txt", std::string(texts));
    // Both font names end in the language code, such as "_en-US", and each gets a plain `Font`.
    for (const std::string& family : {language.font, language.boldFont}) {
      BuiltInAssets::Add(text::Format(config.fontPathFormat, code, family + "_" + language.language),
                         [] { return MakeRef<Font>(); });
    }
  }
  // Written after the loop, since the text must contain every language appended there.
  BuiltInAssets::AddFile("language/config.json", JsonUtil::ToJson(config));
}

}  // namespace quorvel
