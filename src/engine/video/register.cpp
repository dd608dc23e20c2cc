/*
 * Passes the registry to DescribeVideoPlayer, which adds the component and its VideoFit enum.
 */
#include "engine/video/register.h"

#include "engine/reflect/registry.h"
#include "engine/video/video_player.h"

namespace quorvel {

void RegisterVideo(reflect::Registry& types) { DescribeVideoPlayer(types); }

}  // namespace quorvel
