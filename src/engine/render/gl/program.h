#pragma once

#include <vector>

#include "engine/render/assets/shader_source.h"
#include "engine/render/gl/name.h"

namespace quorvel::gl {

/// One compiled variant of a shader's pass. It remembers what each uniform holds, and sends only what differs.
class Program {
 public:
  /// Where values are looked for. Names that start with "q_" come from `engine` alone.
  struct Sources {
    const PropertySet& block;
    const PropertySet& material;
    const PropertySet& globals;
    const PropertySet& engine;
  };

  /// Throws a `FormatFailure` with the driver's messages. `source` must outlive it.
  Program(const ShaderSource& source, int pass, uint32_t keywordBits);

  /// False once its context has closed.
  bool IsCurrent() const { return static_cast<bool>(_name); }
  /// Differs from that of every other program.
  uint64_t Serial() const { return _serial; }

  void Use();
  /// `target` is never sampled, since it is being drawn into.
  void SendValues(const Sources& sources, const Texture* target);
  void SendObject(const Mat4& toWorld, Vec2 object);

 private:
  struct Uniform {
    PropertyId id;
    int location;
    uint32_t type;
    int count;
    /// -1 for what is not a sampler.
    int unit = -1;
    bool isEngines;
    bool isTiling;
    BlankTexture blank;
    const PropertySet::Entry* declared;
    uint64_t sentStamp = ~uint64_t{0};
  };

  void FindUniforms(const ShaderSource& source);
  static const PropertySet::Entry* Lookup(const Uniform& uniform, const Sources& sources);
  static void SendNumbers(const Uniform& uniform, const PropertySet::Entry* value);
  static void BindTexture(const Uniform& uniform, Texture* texture);

  Name _name{Name::Kind::Program};
  uint64_t _serial;
  std::vector<Uniform> _uniforms;
  int _modelLocation = -1;
  int _objectLocation = -1;
  Vec2 _sentObject;
};

}  // namespace quorvel::gl
