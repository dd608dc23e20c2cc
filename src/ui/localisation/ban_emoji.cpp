/*
 * Filters typed characters in an input field by hooking into its validator. OnCreate loads the
 * built-in patterns and installs Validate, which tests a character against the patterns and then
 * passes the result through the added validators in order. The last result goes back to the field.
 */
#include "ui/localisation/ban_emoji.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
namespace {
constexpr char32_t kFirstAstral = 0x10000;
}  // namespace

void BanEmoji::OnCreate() {
  input = GetComponent<InputField>();
  for (const char* pattern : {R"(\p{Cs})", R"([\u2600-\u2B55])", R"([\u2702-\u27B0])"}) AddPatterns(pattern);
  text = input->label;
  placeholder = input->placeholder.As<Label>();
  _earlierValidator = std::exchange(input->validator, {this, &BanEmoji::Validate});
  input->onEndEdit->Add({this, [this](const std::string& submitted) {
                           if (text) text->SetText(submitted);
                         }});
}

// Drops just the first equal entry, so a validator added twice still runs once.
void BanEmoji::RemoveInputValidate(const InputField::Validator& validator) {
  const auto found = std::ranges::find(ValidateInputList, validator);
  if (found != ValidateInputList.end()) ValidateInputList.erase(found);
}

// Patterns speak of UTF-16 units, and `Regex` of code points.
void BanEmoji::AddPatterns(std::string_view pattern) {
  static const Regex unitEscape(R"(\\u([0-9A-Fa-f]{4}))");
  patterns.emplace_back(
      text::Replace(unitEscape.Replace(pattern, R"(\x{$1})"), R"(\p{Cs})", R"([\x{10000}-\x{10FFFF}])"));
}

bool BanEmoji::BEmoji(std::string_view typed) const {
  return std::ranges::any_of(patterns, [&](const Regex& pattern) { return pattern.IsMatch(typed); });
}

int BanEmoji::Validate(const std::string& current, int index, int unit) {
  if (_earlierValidator) _earlierValidator(current, index, unit);
  // A half of a pair stands for its whole character, which `Regex` can test.
  const bool isHalfOfPair = unit >= 0xD800 && unit <= 0xDFFF;
  std::string character;
  text::AppendCodePoint(character, isHalfOfPair ? kFirstAstral : unit);
  // A match turns the unit into 0, and the validators below receive that 0 and may still replace
  // it.
  if (BEmoji(character)) unit = 0;
  // The loop walks a copy, so a validator can add or remove entries while it runs.
  for (const InputField::Validator& validator : std::vector(ValidateInputList)) {
    if (validator) unit = validator(current, index, unit);
  }
  return unit;
}

void DescribeBanEmoji(reflect::Registry& types) {
  types.Class<BanEmoji, Component>("BanEmoji")
      .Field("input", &BanEmoji::input)
      .Field("text", &BanEmoji::text)
      .Field("placeholder", &BanEmoji::placeholder)
      .Field("lastStr", &BanEmoji::lastStr)
      .Method("AddInputValidate", &BanEmoji::AddInputValidate)
      .Method("RemoveInputValidate", &BanEmoji::RemoveInputValidate)
      .Method("AddPatterns", &BanEmoji::AddPatterns)
      .Method("ClearPatterns", &BanEmoji::ClearPatterns);
}

}  // namespace quorvel
