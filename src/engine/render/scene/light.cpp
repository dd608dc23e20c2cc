#include "engine/render/scene/light.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {
namespace {

struct Lights {
  std::vector<Handle<Light>> enabled;
};

}  // namespace

std::span<const Handle<Light>> Light::AllEnabled() { return Global<Lights>().enabled; }
void Light::OnEnable() { Global<Lights>().enabled.emplace_back(this); }
void Light::OnDisable() { std::erase(Global<Lights>().enabled, this); }

}  // namespace quorvel
