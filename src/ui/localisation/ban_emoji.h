#pragma once

#include <string>
#include <vector>

#include "engine/base/text/regex.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/controls/input_field.h"

namespace quorvel {

class Label;

/// Keeps pictographs out of the input field on its object.
class BanEmoji : public Component {
 public:
  void AddInputValidate(const InputField::Validator& validator) { ValidateInputList.push_back(validator); }
  void RemoveInputValidate(const InputField::Validator& validator);
  /// A regular expression; a malformed one throws.
  void AddPatterns(std::string_view pattern);
  /// Removes the built-in ones too.
  void ClearPatterns() { patterns.clear(); }
  bool BEmoji(std::string_view typed) const;

  Handle<InputField> input;
  Handle<Label> text;
  Handle<Label> placeholder;
  /// Kept for the scripts.
  std::string lastStr;

 private:
  void OnCreate() override;
  int Validate(const std::string& current, int index, int unit);

  std::vector<Regex> patterns;
  /// They run after the patterns.
  std::vector<InputField::Validator> ValidateInputList;
  InputField::Validator _earlierValidator;
};

void DescribeBanEmoji(reflect::Registry& types);

}  // namespace quorvel
