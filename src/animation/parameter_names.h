#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

/// Numbers the names of parameters and actions, so that scripts need not pass a text with every call.
class ParameterNames : public Singleton<ParameterNames> {
 public:
  /// A name that is registered again gets another id.
  int RegisterParameter(std::string_view name);
  /// The lowest id of that name, or -1.
  int GetParameterId(std::string_view name) const;
  /// Null for an unknown id. The text stays where it is for the whole run.
  const std::string* GetParameterName(int id) const;
  int ParameterCount() const { return static_cast<int>(arrayParameters.size()); }

 private:
  std::deque<std::string> arrayParameters;
};

void DescribeParameterNames(reflect::Registry& types);

}  // namespace quorvel
