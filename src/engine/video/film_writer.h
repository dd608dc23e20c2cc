#pragma once

#include <functional>

#include "engine/base/bytes.h"
#include "engine/render/assets/bitmap.h"

namespace quorvel {

/// A silent MP4 film of the pictures that `draw(index)` gives. They must be RGBA, of one size, with even sides.
Bytes EncodeFilm(int pictureCount, int picturesPerSecond, const std::function<Bitmap(int)>& draw);

}  // namespace quorvel
