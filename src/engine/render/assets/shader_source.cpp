#include "engine/render/assets/shader_source.h"

#include <cstdio>

#include "engine/base/text/text.h"
#include "engine/render/built_in.h"

namespace quorvel {
namespace {

using Words = std::span<const std::string>;
using Choices = std::span<const std::string_view>;

constexpr size_t kMaxKeywords = 32;
constexpr size_t kMaxIncludeDepth = 16;

// In the order of the enumerations.
constexpr std::string_view kFactors[] = {"zero",
                                         "one",
                                         "dst_color",
                                         "src_color",
                                         "one_minus_dst_color",
                                         "src_alpha",
                                         "one_minus_src_color",
                                         "dst_alpha",
                                         "one_minus_dst_alpha",
                                         "src_alpha_saturate",
                                         "one_minus_src_alpha"};
constexpr std::string_view kOperations[] = {"add", "subtract", "reverse_subtract", "min", "max"};
constexpr std::string_view kComparisons[] = {"off",     "never",     "less",          "equal", "less_equal",
                                             "greater", "not_equal", "greater_equal", "always"};
constexpr std::string_view kCullings[] = {"off", "front", "back"};
constexpr std::string_view kSwitches[] = {"off", "on"};
constexpr std::string_view kStencilActions[] = {"keep",      "zero",   "replace",        "increment",
                                                "decrement", "invert", "increment_wrap", "decrement_wrap"};
constexpr std::string_view kBlanks[] = {"white", "black", "gray", "clear", "normal"};
constexpr std::string_view kQueueNames[] = {"background", "geometry", "alpha_test", "transparent", "overlay"};
constexpr int kQueues[] = {RenderQueue::kBackground, RenderQueue::kGeometry, RenderQueue::kAlphaTest,
                           RenderQueue::kTransparent, RenderQueue::kOverlay};

/// Values come from materials too, so they are held to the range of the field.
template <auto kField, int kMin, int kMax>
void SetField(RenderState& state, int value) {
  const auto assign = [value]<class T>(T& field) { field = static_cast<T>(Clamp(value, kMin, kMax)); };
  if constexpr (std::is_invocable_v<decltype(kField), RenderState&>) {
    assign(state.*kField);
  } else {
    assign(state.stencil.*kField);
  }
}

/// The arguments of a directive, in order.
struct StateField {
  std::string_view directive;
  void (*set)(RenderState&, int);
  Choices choices = {};
};

constexpr StateField kStateFields[] = {
    {"blend", SetField<&RenderState::source, 0, 10>, kFactors},
    {"blend", SetField<&RenderState::destination, 0, 10>, kFactors},
    {"blend", SetField<&RenderState::sourceAlpha, 0, 10>, kFactors},
    {"blend", SetField<&RenderState::destinationAlpha, 0, 10>, kFactors},
    {"blend_op", SetField<&RenderState::operation, 0, 4>, kOperations},
    {"depth_test", SetField<&RenderState::depthTest, 0, 8>, kComparisons},
    {"depth_write", SetField<&RenderState::writesDepth, 0, 1>, kSwitches},
    {"cull", SetField<&RenderState::culling, 0, 2>, kCullings},
    {"color_mask", SetField<&RenderState::colorMask, 0, 15>},
    {"offset", SetField<&RenderState::offsetFactor, -128, 127>},
    {"offset", SetField<&RenderState::offsetUnits, -128, 127>},
    {"stencil", SetField<&StencilState::test, 0, 8>, kComparisons},
    {"stencil", SetField<&StencilState::reference, 0, 255>},
    {"stencil", SetField<&StencilState::onPass, 0, 7>, kStencilActions},
    {"stencil", SetField<&StencilState::readMask, 0, 255>},
    {"stencil", SetField<&StencilState::writeMask, 0, 255>},
};

int Choose(Choices choices, std::string_view word) {
  const auto found = std::ranges::find(choices, word);
  if (found == choices.end()) Fail<FormatFailure>("\"{}\" is not known here", word);
  return static_cast<int>(found - choices.begin());
}

std::optional<std::string_view> BuiltInInclude(std::string_view name) {
  for (const EmbeddedFile& file : EmbeddedShaderFiles()) {
    if (file.name.starts_with(name) && file.name.substr(name.size()) == ".glsl") return file.text;
  }
  return std::nullopt;
}

std::optional<std::string_view> IncludedName(std::string_view line) {
  line = text::Trim(line);
  if (!line.starts_with("#include")) return std::nullopt;
  return text::Trim(line.substr(8), " \t\"");
}

class Parser {
 public:
  explicit Parser(const ShaderSource::IncludeReader& readInclude) : _readInclude(readInclude) {}

  ShaderSource Run(std::string_view file) {
    for (const std::string& line : text::Lines(file)) {
      ++_line;
      try {
        ReadLine(text::Trim(line));
      } catch (const Failure& failure) {
        Fail<FormatFailure>("Shader \"{}\" line {}: {}", _source.name, _line, failure.what());
      }
    }
    if (_source.name.empty()) Fail<FormatFailure>("A shader has no @shader line");
    if (_source.passes.empty()) Fail<FormatFailure>("Shader \"{}\" has no @pass", _source.name);
    return std::move(_source);
  }

 private:
  void ReadLine(std::string_view line) {
    if (line.starts_with('@')) {
      const std::vector<std::string> words =
          text::SplitAny(line.substr(1, line.find("//") - 1), " \t", text::Empties::Drop);
      _code = nullptr;
      if (words.empty()) Fail<FormatFailure>("a directive needs a name");
      ReadDirective(words[0], Words(words).subspan(1));
    } else if (_code) {
      AppendCode(line, _line, 0);
    } else if (!line.empty() && !line.starts_with("//")) {
      Fail<FormatFailure>("code must follow @common, @vertex or @fragment");
    }
  }

  void ReadDirective(const std::string& directive, Words arguments) {
    if (directive == "shader") {
      _source.name = text::Join(arguments, " ");
    } else if (directive == "queue") {
      _source.queue = ParseQueue(At(arguments, 0));
    } else if (directive == "tag") {
      _source.tags.emplace_back(At(arguments, 0), At(arguments, 1));
    } else if (directive == "keywords") {
      _source.keywords.insert(_source.keywords.end(), arguments.begin(), arguments.end());
      if (_source.keywords.size() > kMaxKeywords) Fail<FormatFailure>("too many keywords");
    } else if (directive == "property") {
      const std::string& kind = At(arguments, 1);
      ReadProperty(arguments[0], kind, arguments.subspan(2));
    } else if (directive == "common") {
      BeginCode(_source.common);
    } else if (directive == "pass") {
      _source.passes.push_back({.name = text::Join(arguments, " ")});
    } else if (directive == "vertex" || directive == "fragment") {
      BeginCode(directive == "vertex" ? Pass().vertex : Pass().fragment);
    } else if (directive == "role" && At(arguments, 0) == "depth") {
      Pass().isForDepth = true;
      _source.depthPass = static_cast<int>(_source.passes.size()) - 1;
    } else if (directive == "blend" && arguments.size() == 2) {
      ReadState(directive, std::array{arguments[0], arguments[1], arguments[0], arguments[1]});
    } else {
      ReadState(directive, arguments);
    }
  }

  static int ParseQueue(std::string_view word) {
    if (const std::optional<int> number = text::TryParse<int>(word)) return *number;
    const size_t sign = word.find_first_of("+-");
    const int shift = sign == word.npos ? 0 : Clamp(text::Parse<int>(word.substr(sign)), -5000, 5000);
    return kQueues[Choose(kQueueNames, word.substr(0, sign))] + shift;
  }

  void ReadProperty(const std::string& name, const std::string& kind, Words values) {
    if (kind == "texture" || kind == "cube") {
      _source.defaults.SetTexture(name, nullptr);
      _source.blanks.emplace_back(name, static_cast<BlankTexture>(values.empty() ? 0 : Choose(kBlanks, values[0])));
      _source.uniforms += kind == "cube" ? fmt::format("uniform samplerCube {};\n", name)
                                         : fmt::format("uniform sampler2D {0}; uniform vec4 {0}_ST;\n", name);
      return;
    }
    Vec4 value(0, 0, 0, kind == "color" ? 1 : 0);
    for (size_t i = 0; i < std::min<size_t>(values.size(), 4); ++i)
      value[static_cast<int>(i)] = text::Parse<float>(values[i]);
    if (kind == "float") {
      _source.defaults.SetFloat(name, value.x);
    } else if (kind == "color") {
      _source.defaults.SetColor(name, Color(value));
    } else if (kind == "vector") {
      _source.defaults.SetVector(name, value);
    } else {
      Fail<FormatFailure>("\"{}\" is no kind of property", kind);
    }
    _source.uniforms += fmt::format("uniform {} {};\n", kind == "float" ? "float" : "vec4", name);
  }

  void ReadState(const std::string& directive, Words arguments) {
    size_t used = 0;
    for (const StateField& field : kStateFields) {
      if (field.directive != directive || used == arguments.size()) continue;
      const std::string& word = arguments[used++];
      if (word.starts_with('[')) {
        Pass().drivenFields.push_back({text::Trim(word, "[]"), field.set});
      } else {
        field.set(Pass().state, field.choices.empty() ? text::Parse<int>(word) : Choose(field.choices, word));
      }
    }
    if (used == 0 || used < arguments.size()) Fail<FormatFailure>("@{} is not known with these arguments", directive);
  }

  ShaderPass& Pass() {
    if (_source.passes.empty()) Fail<FormatFailure>("this must follow @pass");
    return _source.passes.back();
  }

  void BeginCode(std::string& code) {
    _code = &code;
    code += fmt::format("#line {} 0\n", _line + 1);
  }

  void AppendCode(std::string_view line, int number, size_t file) {
    if (const std::optional<std::string_view> name = IncludedName(line)) {
      Include(std::string(*name));
      *_code += fmt::format("#line {} {}\n", number + 1, file);
    } else {
      _code->append(line).push_back('\n');
    }
  }

  void Include(const std::string& name) {
    if (std::ranges::count(_including, name) > 0) return;
    if (_including.size() == kMaxIncludeDepth) Fail<FormatFailure>("includes nest too deeply");
    const std::optional<std::string_view> builtIn = BuiltInInclude(name);
    if (!builtIn && !_readInclude) Fail<FormatFailure>("there is no include \"{}\"", name);

    std::vector<std::string>& includes = _source.includes;
    const size_t file = static_cast<size_t>(std::ranges::find(includes, name) - includes.begin()) + 1;
    if (file > includes.size()) includes.push_back(name);

    _including.push_back(name);
    *_code += fmt::format("#ifndef INCLUDED_{0}\n#define INCLUDED_{0}\n#line 1 {0}\n", file);
    int number = 0;
    for (const std::string& line : text::Lines(builtIn ? std::string(*builtIn) : _readInclude(name))) {
      AppendCode(line, ++number, file);
    }
    *_code += "#endif\n";
    _including.pop_back();
  }

  const ShaderSource::IncludeReader& _readInclude;
  ShaderSource _source;
  std::vector<std::string> _including{"common"};
  std::string* _code = nullptr;
  int _line = 0;
};

}  // namespace

RenderState ShaderPass::StateFor(const PropertySet& values, const PropertySet& defaults) const {
  RenderState result = state;
  for (const DrivenField& field : drivenFields) {
    const PropertySet::Entry* value = values.FindValue(field.property);
    field.set(result, value ? ToInt(value->vector.x) : defaults.GetInt(field.property));
  }
  return result;
}

ShaderSource ShaderSource::Parse(std::string_view text, const IncludeReader& readInclude) {
  return Parser(readInclude).Run(text);
}

std::vector<std::string> ShaderSource::IncludedPaths(std::string_view file) {
  std::vector<std::string> paths;
  for (const std::string& line : text::Lines(file)) {
    const std::optional<std::string_view> included = IncludedName(line);
    if (included && !BuiltInInclude(*included)) paths.emplace_back(*included);
  }
  return paths;
}

std::string ShaderSource::StageText(int pass, bool isVertex, uint32_t keywordBits) const {
  std::string defines;
  for (size_t bit = 0; bit < keywords.size(); ++bit) {
    if (keywordBits >> bit & 1) defines += fmt::format("#define {} 1\n", keywords[bit]);
  }
  const ShaderPass& code = At(passes, pass);
  return fmt::format("#version 300 es\n#define {} 1\n{}#line 1 1\n{}{}{}{}", isVertex ? "VERTEX" : "FRAGMENT", defines,
                     *BuiltInInclude("common"), uniforms, common, isVertex ? code.vertex : code.fragment);
}

std::string ShaderSource::Located(std::string_view driverLog) const {
  std::vector<std::string> lines = text::Lines(driverLog);
  for (std::string& line : lines) {
    unsigned file = 0, number = 0;
    int length = 0;
    if (std::sscanf(line.c_str(), "%4u:%8u%n", &file, &number, &length) != 2 || file > includes.size()) continue;
    line.replace(0, length, fmt::format("{}line {}", file == 0 ? "" : includes[file - 1] + " ", number));
  }
  return text::Join(lines, "\n");
}

BlankTexture ShaderSource::BlankOf(PropertyId texture) const {
  for (const auto& [id, blank] : blanks) {
    if (id == texture) return blank;
  }
  return BlankTexture::Black;
}

}  // namespace quorvel
