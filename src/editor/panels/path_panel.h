#pragma once

namespace quorvel {

/// The host's panel of the stage paths: add and remove paths, add, insert and remove their points, and edit their
/// fields, each as one undo step.
void AddPathPanel();

}  // namespace quorvel
