#include "ui/localisation/text_helper.h"

#include "engine/base/log.h"
#include "engine/base/math/color.h"
#include "engine/base/text/regex.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/input_field.h"
#include "engine/widgets/layout/layout.h"
#include "engine/widgets/text/label.h"
#include "engine/widgets/text/text_layout.h"
#include "ui/localisation/language_file.h"

namespace quorvel {
namespace {

using Code = GetI18NRetCode;
using Arguments = std::vector<reflect::Value>;
using MaybeText = std::optional<std::string>;

double NumberOf(const reflect::Value& value) {
  if (value.IsNone()) FailNull();
  const auto* spelt = value.TryGet<std::string>();
  return spelt ? text::Parse<double>(*spelt) : value.As<double>();
}

/// By the digit of a specifier: at least that many digits, or that many decimals.
constexpr std::string_view int_formats[] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"};
constexpr std::string_view float_formats[] = {"F1", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};

/// Only the last digit of a specifier counts.
MaybeText GetParameter(std::string_view specifier, const reflect::Value& argument) {
  const char kind = specifier.back();
  if (kind == 's') {
    if (argument.IsNone()) FailNull();
    return argument.ToString();
  }
  const size_t length = specifier.size();
  if (length != 2 && length != 4 && !(length == 5 && kind == 'f')) return std::nullopt;
  const int digits = length == 2 ? 0 : specifier[length - 2] - '0';
  if (digits >= static_cast<int>(std::size(int_formats))) return std::nullopt;
  if (kind == 'd') return text::ToString(ToInt(NumberOf(argument)), int_formats[digits]);
  if (argument.Is<std::string>()) return argument.ToString();
  return text::ToString(NumberOf(argument), float_formats[digits]);
}

Code LookUp(uint32_t hcode, MaybeText& found) { return I18NTemplate::Instance().GetI18NByHCode(hcode, found); }
Code LookUp(std::string_view key, MaybeText& found) { return I18NTemplate::Instance().GetI18NByKey(key, found); }

void Show(Label& label, std::string_view content) { label.SetText(content); }
void Show(InputField& field, std::string_view content) { field.SetText(content); }
void Show(DropDownOption& option, std::string_view content) { option.text = content; }

template <class Id>
Code IsEmpty(Id id, bool& empty) {
  MaybeText found;
  const Code code = LookUp(id, found);
  empty = found && found->empty();
  return code;
}

template <class Id>
Code ShowOrDeactivate(Label& label, SceneObject& object, Id id) {
  MaybeText found;
  const Code code = LookUp(id, found);
  if (!found) return code;
  label.SetText(*found);
  object.SetActive(!found->empty());
  return code;
}

template <class Id>
Code Compare(Id left, Id right, int& result) {
  MaybeText a, b;
  const Code leftCode = LookUp(left, a), rightCode = LookUp(right, b);
  result = a && b ? text::Collate(*a, *b) : 0;
  return std::max(leftCode, rightCode);
}

/// Formats with the texts of `values`, then `rest`. The first lookup that fails gives the answer.
template <class Id>
Code ShowFormatted(Label& label, Id format, std::initializer_list<Id> values, const Arguments& rest = {}) {
  MaybeText pattern, value;
  if (const Code code = LookUp(format, pattern); !pattern) return code;
  Arguments arguments;
  for (const Id id : values) {
    if (const Code code = LookUp(id, value); !value) return code;
    arguments.emplace_back(*value);
  }
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  label.SetText(TextHelper::PrintF(*pattern, arguments));
  return Code::OK;
}

using Helper = reflect::ClassBuilder<TextHelper>;

template <class Id>
void DescribeLookups(Helper& helper) {
  helper.StaticMethod("SetTextI18NAndEmptyInactiveGO", &ShowOrDeactivate<Id>)
      .StaticMethod("CompareI18N", &Compare<Id>)
      .StaticMethod("SetTextI18NFormat",
                    [](Label& e, Id format, const Arguments& args) { return ShowFormatted<Id>(e, format, {}, args); })
      .StaticMethod("SetTextI18NFormat1", [](Label& e, Id format, Id a) { return ShowFormatted<Id>(e, format, {a}); })
      .StaticMethod("SetTextI18NFormat1d", [](Label& e, Id format, Id a,
                                              double number) { return ShowFormatted<Id>(e, format, {a}, {number}); })
      .StaticMethod("SetTextI18NFormat2",
                    [](Label& e, Id format, Id a, Id b) {
                      return ShowFormatted<Id>(e, format, {a, b});
                    })
      .StaticMethod("SetTextI18NFormat3", [](Label& e, Id format, Id a, Id b, Id c) {
        return ShowFormatted<Id>(e, format, {a, b, c});
      });
}

template <class Element>
void DescribeSetters(Helper& helper) {
  helper
      .StaticMethod("SetTextEx",
                    [](Element* e, std::string_view content) {
                      if constexpr (std::is_same_v<Element, DropDownOption>) {
                        if (e) Show(*e, content);
                      } else if (e && e->Text() != content) {
                        Show(*e, content);
                      }
                    })
      .StaticMethod("CleanText",
                    [](Element* e) {
                      if (e) Show(*e, "");
                    })
      .StaticMethod("SetTextI18N",
                    [](Element& e, uint32_t hcode) {
                      MaybeText found;
                      const Code code = LookUp(hcode, found);
                      if constexpr (std::is_same_v<Element, Label>) {
                        if (found) e.SetTruncates(false);
                      }
                      if (found) Show(e, *found);
                      return code;
                    })
      .StaticMethod("SetTextI18NByKey", [](Element& e, const std::string& key) {
        MaybeText found;
        const Code code = LookUp(key, found);
        Show(e, found.value_or(key));
        return code;
      });
}

void SetWithEllipsis(Label* label, std::string_view content) {
  if (!label || label->Text() == content) return;
  label->SetText(content);
  Layout::RebuildNow(*label->GetRectTransform());
  TextOmission::SetTextWithEllipsis(*label, content);
}

void GetColor(Label* label, float& r, float& g, float& b, float& a) {
  const Color color = label ? label->GetColor() : kClear;
  r = color.r, g = color.g, b = color.b, a = color.a;
}

}  // namespace

std::string TextHelper::PrintF(std::string_view format, const Arguments& args) {
  if (args.empty()) return {};
  static const Regex specifiers(R"(%(s|(\d*d)|((\.\d*)?f)|%))");
  size_t index = 0;
  return specifiers.Replace(format, [&](const RegexMatch& match) -> std::string {
    const std::string& specifier = match.groups[0];
    if (specifier == "%%") return "%";
    if (index == args.size()) return specifier;
    const MaybeText filled = GetParameter(specifier, args[index++]);
    if (!filled) Log::Error("Not support format:{0}", specifier);
    return filled.value_or(specifier);
  });
}

void TextOmission::SetTextWithEllipsis(Label& label, std::string_view content) {
  const TextLayout layout = label.LayOut(content);
  const auto& shown = layout.Characters();
  int keep = static_cast<int>(shown.size());
  if (keep == 0 || keep >= text::Utf16Length(content)) return label.SetText(content);

  float needed = 0;
  const TextLayout dots = label.LayOut(ellipsis);
  for (const TextLayout::Character& dot : dots.Characters()) needed += dot.advance;
  const int lineStart = layout.Lines().back().first;
  float room = layout.Size().x;
  for (int index = lineStart; index < keep; ++index) room -= shown[index].advance;
  // Where even the whole last line leaves too little room, every shown character stays.
  for (int index = keep; room < needed && index > lineStart;) {
    room += shown[--index].advance;
    if (room >= needed) keep = index;
  }
  label.SetText(text::Substring(content, 0, keep).append(ellipsis));
}

void DescribeTextHelper(reflect::Registry& types) {
  Helper helper = types.Class<TextHelper>("Framework.UI.UIHelper.TextHelper");
  DescribeSetters<Label>(helper);
  DescribeSetters<InputField>(helper);
  DescribeSetters<DropDownOption>(helper);
  DescribeLookups<uint32_t>(helper);
  DescribeLookups<std::string_view>(helper);
  helper.StaticMethod("GetTextEx", [](Label* e) { return e ? e->Text() : ""; })
      .StaticMethod("GetTextEx", [](InputField* e) { return e ? e->Text() : ""; })
      .StaticMethod("SetTextWithEllipsis", &SetWithEllipsis)
      .StaticMethod("SetTextColorEx",
                    [](Label* e, float r, float g, float b, float a) {
                      if (e) e->SetColor({r, g, b, a});
                    })
      .StaticMethod("GetTextColorEx", &GetColor)
      .StaticMethod("SetTextFontSizeEx",
                    [](Label* e, int size) {
                      if (e) e->SetFontSize(size);
                    })
      .StaticMethod("GetTextFontSizeEx", [](Label* e) { return e ? e->FontSize() : 0; })
      .StaticMethod("InitI18NLanguage", [](std::string_view lang) { I18NTemplate::Instance().InitLanguage(lang); })
      .StaticMethod("ReleaseI18NLanguage", [] { I18NTemplate::Instance().Release(); })
      .StaticMethod("GetI18NByHcode", Overload<uint32_t, MaybeText&>(&LookUp))
      .StaticMethod("GetI18NByKey", Overload<std::string_view, MaybeText&>(&LookUp))
      .StaticMethod("IsI18NEmptyByHcode", &IsEmpty<uint32_t>)
      .StaticMethod("IsI18NEmptyByKey", &IsEmpty<std::string_view>);
  types.Class<TextOmission>("Framework.UI.TextOmission")
      .StaticMethod("SetTextWithEllipsis", &TextOmission::SetTextWithEllipsis);
}

}  // namespace quorvel
