#pragma once

namespace quorvel {

/// Marks whatever drives one side of a node: its physics, its animator, its sound.
class IController {
 public:
  virtual ~IController() = default;
};

/// Something that waits in a pool between two users.
class IRecyclable {
 public:
  virtual ~IRecyclable() = default;
  virtual void Recycle() = 0;
  virtual void Reuse() = 0;
  virtual bool IsRecycled() const = 0;
};

}  // namespace quorvel
