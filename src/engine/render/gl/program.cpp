/*
 * Builds the program for one pass and set of keywords, and fills its uniforms before a draw. The
 * constructor compiles, links and lists the active uniforms; `SendValues` then walks that list,
 * binding textures each time and sending numbers only when their stamp has changed. `SendValues`
 * and `SendObject` act on the program in use, so `Use` must have come first.
 */
#include "engine/render/gl/program.h"

#include <epoxy/gl.h>

#include "engine/render/assets/texture.h"
#include "engine/render/gl/gpu.h"

namespace quorvel::gl {
namespace {

constexpr GLsizei kLogSize = 2048;

/// Throws the driver's log when the `status` of a shader or program is false: `query` and `log` are the pair of calls
/// for that kind of object.
void Check(GLuint object, GLenum status, PFNGLGETSHADERIVPROC query, PFNGLGETSHADERINFOLOGPROC log) {
  // Starts at 0, so a query that writes nothing counts as a failure.
  GLint done = 0;
  query(object, status, &done);
  if (done) return;
  char text[kLogSize] = "";
  log(object, kLogSize, nullptr, text);
  throw FormatFailure(text);
}

void AttachStage(GLuint program, GLenum stage, const std::string& text) {
  const GLuint shader = glCreateShader(stage);
  // Runs on success and on a throw alike. An attached shader is only marked for deletion, and
  // lives as long as the program holds it.
  const ScopeExit release([shader] { glDeleteShader(shader); });
  const char* characters = text.c_str();
  glShaderSource(shader, 1, &characters, nullptr);
  glCompileShader(shader);
  Check(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
  glAttachShader(program, shader);
}

/// 0 for a type that properties cannot fill.
int FloatsIn(GLenum type) {
  switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL:
      return 1;
    case GL_FLOAT_VEC2:
      return 2;
    case GL_FLOAT_VEC3:
      return 3;
    case GL_FLOAT_VEC4:
      return 4;
    case GL_FLOAT_MAT4:
      return 16;
    default:
      return 0;
  }
}

Ref<Texture> BlankFor(BlankTexture blank) {
  static constexpr Ref<ImageTexture> (*kBlanks[])() = {ImageTexture::White, ImageTexture::Black, ImageTexture::Gray,
                                                       ImageTexture::Clear, ImageTexture::FlatNormal};
  return kBlanks[static_cast<size_t>(blank)]();
}

}  // namespace

Program::Program(const ShaderSource& source, int pass, uint32_t keywordBits) {
  // The driver may give a deleted program's number to a new one. Serials do not repeat, so `Gpu`
  // cannot take a new program for the one it used last.
  static uint64_t lastSerial = 0;
  _serial = ++lastSerial;
  const GLuint program = _name.Get();
  AttachStage(program, GL_VERTEX_SHADER, source.StageText(pass, true, keywordBits));
  AttachStage(program, GL_FRAGMENT_SHADER, source.StageText(pass, false, keywordBits));
  glLinkProgram(program);
  Check(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
  // A variant can be built in the middle of drawing, and `Use` below changes the program without
  // `Gpu` knowing.
  Gpu::Current().ForgetBindings();
  // Needed before `FindUniforms`, whose `glUniform1i` calls set the samplers of the program in
  // use.
  Use();
  FindUniforms(source);
}

void Program::FindUniforms(const ShaderSource& source) {
  const GLuint program = _name.Get();
  _modelLocation = glGetUniformLocation(program, "q_Model");
  _objectLocation = glGetUniformLocation(program, "q_Object");
  GLint total = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &total);
  int units = 0;
  for (GLint index = 0; index < total; ++index) {
    char fullName[256] = "";
    GLint count = 0;
    GLenum type = 0;
    glGetActiveUniform(program, index, sizeof fullName, nullptr, &count, &type, fullName);
    const GLint location = glGetUniformLocation(program, fullName);
    // Members of uniform blocks have no location, and `SendObject` sends the other two.
    if (location < 0 || location == _modelLocation || location == _objectLocation) continue;

    // Arrays are reported with an index, so "weights[0]" becomes "weights". Without a bracket
    // `find` gives `npos`, and the whole name stays.
    const std::string_view name = std::string_view(fullName).substr(0, std::string_view(fullName).find('['));
    Uniform uniform{name,
                    location,
                    type,
                    count,
                    -1,
                    name.starts_with("q_"),
                    name.ends_with("_ST"),
                    source.BlankOf(name),
                    source.defaults.FindValue(name)};
    if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) {
      // Samplers get units 0, 1, 2 and so on in the order found. The number is sent just once, as
      // it stays with the program.
      glUniform1i(location, uniform.unit = units++);
    } else if (FloatsIn(type) == 0) {
      continue;
    }
    _uniforms.push_back(uniform);
  }
}

void Program::Use() { glUseProgram(_name.Get()); }

// The first set that has the value wins: block, material, the shader's declared default, then
// globals. A global therefore never reaches a property that the shader declares. Engine uniforms
// skip this order and read the engine's set alone.
const PropertySet::Entry* Program::Lookup(const Uniform& uniform, const Sources& sources) {
  if (uniform.isEngines) return sources.engine.FindValue(uniform.id);
  if (const PropertySet::Entry* value = sources.block.FindValue(uniform.id)) return value;
  if (const PropertySet::Entry* value = sources.material.FindValue(uniform.id)) return value;
  return uniform.declared ? uniform.declared : sources.globals.FindValue(uniform.id);
}

void Program::SendValues(const Sources& sources, const Texture* target) {
  bool boundTextures = false;
  for (Uniform& uniform : _uniforms) {
    const PropertySet::Entry* value = Lookup(uniform, sources);
    if (uniform.unit >= 0) {
      Texture* texture = value ? value->texture.Get() : nullptr;
      // Sampling the texture that is being drawn into is undefined in OpenGL, so a blank takes its
      // place.
      BindTexture(uniform, texture == target ? nullptr : texture);
      boundTextures = true;
    } else if (const uint64_t stamp = value ? value->stamp : 0; std::exchange(uniform.sentStamp, stamp) != stamp) {
      // A program keeps its uniforms between draws, so an unchanged stamp needs no call. A value
      // that disappears has stamp 0, which differs from the last one and so brings the default
      // back.
      SendNumbers(uniform, value);
    }
  }
  if (boundTextures) glActiveTexture(GL_TEXTURE0 + Gpu::kSpareUnit);
}

void Program::BindTexture(const Uniform& uniform, Texture* texture) {
  const bool wantsCube = uniform.type == GL_SAMPLER_CUBE;
  glActiveTexture(GL_TEXTURE0 + uniform.unit);
  // A missing texture, or a flat one where a cube is wanted and the reverse, gives way to a blank
  // of the right shape.
  if (texture && texture->IsCube() == wantsCube) {
    texture->Bind();
  } else if (wantsCube) {
    CubeTexture::Black()->Bind();
  } else {
    BlankFor(uniform.blank)->Bind();
  }
}

void Program::SendNumbers(const Uniform& uniform, const PropertySet::Entry* value) {
  const int width = FloatsIn(uniform.type);
  Mat4 single(0);
  // A tiling without a value means a scale of 1 and an offset of 0; anything else without one is
  // zero.
  single[0] = value ? value->vector : uniform.isTiling ? Vec4(1, 1, 0, 0) : Vec4();
  const bool isArray = value && value->kind == PropertyKind::Array;
  const float* numbers = isArray ? value->floats.data() : &single[0].x;
  // Only whole elements are sent, and no more than the shader declares: 10 floats for an array of
  // eight `vec4` give min(8, 10 / 4) = 2. The width is not zero, as `FindUniforms` drops such
  // types.
  const int count = isArray ? std::min(uniform.count, static_cast<int>(value->floats.size()) / width) : 1;
  // Less than one whole element leaves the uniform as it was.
  if (count == 0) return;
  switch (uniform.type) {
    case GL_FLOAT:
      return glUniform1fv(uniform.location, count, numbers);
    case GL_FLOAT_VEC2:
      return glUniform2fv(uniform.location, count, numbers);
    case GL_FLOAT_VEC3:
      return glUniform3fv(uniform.location, count, numbers);
    case GL_FLOAT_VEC4:
      return glUniform4fv(uniform.location, count, numbers);
    case GL_FLOAT_MAT4:
      return glUniformMatrix4fv(uniform.location, count, GL_FALSE, numbers);
    default:
      // Integers and booleans arrive as floats and are converted here.
      return glUniform1i(uniform.location, ToInt(numbers[0]));
  }
}

// The matrix goes out on every draw, the second uniform only when it changes. A location of -1
// means that the shader does not use it.
void Program::SendObject(const Mat4& toWorld, Vec2 object) {
  if (_modelLocation >= 0) glUniformMatrix4fv(_modelLocation, 1, GL_FALSE, &toWorld[0].x);
  if (_objectLocation >= 0 && std::exchange(_sentObject, object) != object) glUniform2fv(_objectLocation, 1, &object.x);
}

}  // namespace quorvel::gl
