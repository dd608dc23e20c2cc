#pragma once

namespace quorvel {

class Object;

/// Called when an object that no `Ref` allocated (a member or a local) ends while `Ref`s to it remain, so that a
/// holder who cannot know that, the Lua binding, may let go in time.
void WatchAbandonedObjects(void (*watcher)(const Object& object));

}  // namespace quorvel
