#pragma once

namespace quorvel {

/// Gives the platform bridges their ways to ask the launcher and the UI above them.
void ConnectSdk();

}  // namespace quorvel
