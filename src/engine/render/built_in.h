#pragma once

#include <span>
#include <string_view>

#include "engine/assets/built_in_assets.h"

namespace quorvel {

/// A file of the folder shaders/, which the build embeds in the program.
struct EmbeddedFile {
  std::string_view name;
  std::string_view text;
};

std::span<const EmbeddedFile> EmbeddedShaderFiles();

/// The asset in `slot`, made and given its built-in path when the slot is empty or the asset was destroyed.
template <class T, class Make>
const Ref<T>& KeepBuiltIn(Ref<T>& slot, std::string_view path, Make&& make) {
  if (!slot) {
    slot = make();
    slot->SetPath(std::string(BuiltInAssets::kPrefix).append(path));
  }
  return slot;
}

}  // namespace quorvel
