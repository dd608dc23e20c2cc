#pragma once

#include <string>

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class EngineObject;
class Manifest;
class SceneObject;

/// Gives templates their texts and fonts in the current language.
class I18NHelper : public Singleton<I18NHelper> {
 public:
  static constexpr std::string_view I18N_TEXT_CONFIG_PATH_FORMAT = "i18n/language/{0}/config/config_static.txt";
  /// The answers of `InitFont`.
  static constexpr int kDone = 0, kNoObject = 1, kNoFonts = 2;

  /// Parses a text table (docs/formats/language.md). Bad lines are logged under `path`; a broken escape throws.
  static StringMap<std::string> LoadI18NText(ByteView stream, std::string_view path);
  /// Empty when the file cannot be read.
  static StringMap<std::string> LoadI18NTextConfig(std::string_view path);
  /// Answers whether the table has entries. Both leave it alone while texts come from the binary file.
  bool LoadI18NText(std::string_view lang);
  void UnloadI18NText();

  void Init();
  void Release() { UnloadI18NText(); }

  void InitI18N(const Handle<Manifest>& manifest);
  /// A key without a text is shown as it is.
  void InitI18NText(Manifest& manifest);

  /// Swaps the font of a label, or of every label at and below an object or another component.
  int InitFont(const Handle<EngineObject>& target);
  /// Scales the size and the line spacing of the object's own label.
  void InitFontProperty(const Handle<SceneObject>& object);

 private:
  std::string TextOf(const std::string& key) const;

  StringMap<std::string> _i18nTextConfig;
};

void DescribeI18NHelper(reflect::Registry& types);

}  // namespace quorvel
