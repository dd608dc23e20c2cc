/*
 * Keeps names in a list that only grows and uses each name's position as its id, so an id keeps
 * naming the same text. Scripts reach the shared instance through the class described at the end.
 */
#include "animation/parameter_names.h"

#include <algorithm>

#include "engine/reflect/registry.h"

namespace quorvel {

int ParameterNames::RegisterParameter(std::string_view name) {
  // Growth at the end of a deque leaves its existing elements in place, which GetParameterName
  // relies on when it hands out a pointer; a vector could move the strings.
  arrayParameters.emplace_back(name);
  return ParameterCount() - 1;
}

int ParameterNames::GetParameterId(std::string_view name) const {
  const auto found = std::ranges::find(arrayParameters, name);
  return found == arrayParameters.end() ? -1 : static_cast<int>(found - arrayParameters.begin());
}

const std::string* ParameterNames::GetParameterName(int id) const {
  return id >= 0 && id < ParameterCount() ? &arrayParameters[id] : nullptr;
}

void DescribeParameterNames(reflect::Registry& types) {
  types.Class<ParameterNames>("Framework.ParameterNames")
      .StaticProperty("Instance", &ParameterNames::Instance)
      .Property("ParameterCount", &ParameterNames::ParameterCount)
      .Method("RegisterParameter", &ParameterNames::RegisterParameter)
      .Method("GetParameterId", &ParameterNames::GetParameterId)
      .Method("GetParameterName", [](ParameterNames& self, int id) {
        const std::string* name = self.GetParameterName(id);
        return name ? std::optional(*name) : std::nullopt;
      });
}

}  // namespace quorvel
