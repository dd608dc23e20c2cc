#include "engine/render/assets/shader.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/assets/texture.h"
#include "engine/render/built_in.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/gl/program.h"

namespace quorvel {
namespace {

constexpr std::string_view kBuiltInPrefix = "Quorvel/";

struct Library {
  std::vector<Weak<Shader>> living;
  std::map<std::string_view, Ref<Shader>> builtIn;
  PropertySet globals;
  std::set<std::string, std::less<>> keywords;
  uint32_t keywordsVersion = 1;
};

/// Built-in shaders that the game asks for under names of their own, with their files' stems.
constexpr std::pair<std::string_view, std::string_view> kNamedBuiltIns[] = {{"Unlit/Texture", "unlit_texture"}};

Ref<Shader> FindBuiltIn(std::string_view name) {
  const auto named = std::ranges::find(kNamedBuiltIns, name, &std::pair<std::string_view, std::string_view>::first);
  if (named == std::end(kNamedBuiltIns) && !name.starts_with(kBuiltInPrefix)) return nullptr;
  const std::string stem = named != std::end(kNamedBuiltIns) ? std::string(named->second)
                                                             : text::ToLower(name.substr(kBuiltInPrefix.size()));
  for (const EmbeddedFile& file : EmbeddedShaderFiles()) {
    if (file.name != stem + ".shader") continue;
    return KeepBuiltIn(Global<Library>().builtIn[file.name], "shaders/" + stem,
                       [&] { return Shader::Parse(file.text); });
  }
  return nullptr;
}

}  // namespace

struct Shader::Compiled {
  int pass;
  uint32_t keywordBits;
  /// Null when it does not compile.
  std::unique_ptr<gl::Program> program;
};

Shader::Shader(std::unique_ptr<ShaderSource> source) : _source(std::move(source)) {
  Asset::SetName(_source->name);
  std::vector<Weak<Shader>>& living = Global<Library>().living;
  std::erase(living, nullptr);
  living.emplace_back(this);
}

Shader::~Shader() = default;

Ref<Shader> Shader::Parse(std::string_view text) {
  return MakeRef<Shader>(std::make_unique<ShaderSource>(ShaderSource::Parse(text)));
}

Ref<Shader> Shader::Find(std::string_view name) {
  const std::vector<Weak<Shader>>& living = Global<Library>().living;
  for (auto shader = living.rbegin(); shader != living.rend(); ++shader) {
    if (*shader && (*shader)->Name() == name) return shader->Lock();
  }
  return FindBuiltIn(name);
}

PropertySet& Shader::Globals() { return Global<Library>().globals; }

void Shader::SetGlobalKeyword(std::string_view keyword, bool enabled) {
  if (enabled == IsGlobalKeywordSet(keyword)) return;
  Library& library = Global<Library>();
  if (enabled) {
    library.keywords.emplace(keyword);
  } else {
    library.keywords.erase(library.keywords.find(keyword));
  }
  ++library.keywordsVersion;
}

bool Shader::IsGlobalKeywordSet(std::string_view keyword) { return Global<Library>().keywords.contains(keyword); }

bool Shader::IsSupported() {
  if (!gl::Gpu::Current().context) return true;
  for (int pass = 0; pass < PassCount(); ++pass) {
    if (!Variant(pass, 0)) return false;
  }
  return true;
}

int Shader::PassCount() const { return static_cast<int>(_source->passes.size()); }

int Shader::FindPass(std::string_view name) const {
  const auto found = std::ranges::find(_source->passes, name, &ShaderPass::name);
  return found == _source->passes.end() ? -1 : static_cast<int>(found - _source->passes.begin());
}

int Shader::Queue() const { return _source->queue; }

bool Shader::Declares(PropertyId property) const { return _source->defaults.FindValue(property) != nullptr; }

std::string_view Shader::Tag(std::string_view name) const {
  for (const auto& [tag, value] : _source->tags) {
    if (tag == name) return value;
  }
  return {};
}

uint32_t Shader::KeywordBit(std::string_view keyword) const {
  for (size_t bit = std::bit_width(EngineKeyword::kDepthOnly); bit < _source->keywords.size(); ++bit) {
    if (_source->keywords[bit] == keyword) return 1u << bit;
  }
  return 0;
}

uint32_t Shader::GlobalKeywordBits() {
  const Library& library = Global<Library>();
  if (_globalBitsVersion != library.keywordsVersion) {
    _globalBitsVersion = library.keywordsVersion;
    _globalBits = 0;
    for (const std::string& keyword : library.keywords) _globalBits |= KeywordBit(keyword);
  }
  return _globalBits;
}

gl::Program* Shader::Variant(int pass, uint32_t keywordBits) {
  for (const Compiled& variant : _variants) {
    if (variant.pass != pass || variant.keywordBits != keywordBits) continue;
    if (!variant.program || variant.program->IsCurrent()) return variant.program.get();
    _variants.clear();
    break;
  }
  std::unique_ptr<gl::Program> program;
  try {
    program = std::make_unique<gl::Program>(*_source, pass, keywordBits);
  } catch (const FormatFailure& failure) {
    Log::Error("Shader \"{}\" (pass {}) does not compile: {}", Name(), pass, _source->Located(failure.what()));
  }
  return _variants.emplace_back(Compiled{pass, keywordBits, std::move(program)}).program.get();
}

namespace {

template <class Key>
void DescribeGlobalsBy(reflect::ClassBuilder<Shader> type) {
  type.StaticMethod("GetGlobalFloat", [](Key key) { return Shader::Globals().GetFloat(key); })
      .StaticMethod("GetGlobalVector", [](Key key) { return Shader::Globals().GetVector(key); })
      .StaticMethod("SetGlobalFloat", [](Key key, float value) { Shader::Globals().SetFloat(key, value); })
      .StaticMethod("SetGlobalVector", [](Key key, Vec4 value) { Shader::Globals().SetVector(key, value); })
      .StaticMethod("SetGlobalColor", [](Key key, Color value) { Shader::Globals().SetColor(key, value); })
      .StaticMethod("SetGlobalTexture", [](Key key, Ref<Texture> value) { Shader::Globals().SetTexture(key, value); });
}

}  // namespace

void DescribeShader(reflect::Registry& types) {
  auto shader = types.Class<Shader, Asset>("Shader")
                    .StaticMethod("Find", &Shader::Find)
                    .StaticMethod("IdOf", &Shader::IdOf)
                    .StaticMethod("SetGlobalKeyword", &Shader::SetGlobalKeyword)
                    .StaticMethod("IsGlobalKeywordSet", &Shader::IsGlobalKeywordSet)
                    .Property("IsSupported", &Shader::IsSupported)
                    .Property("PassCount", &Shader::PassCount)
                    .Property("Queue", &Shader::Queue)
                    .Method("FindPass", &Shader::FindPass);
  DescribeGlobalsBy<int>(shader);
  DescribeGlobalsBy<std::string_view>(shader);
}

}  // namespace quorvel
