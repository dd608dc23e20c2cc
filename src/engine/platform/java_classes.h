#pragma once

namespace quorvel {

/// Defines the classes that the Java bridge starts with. The bridge calls it on first use.
void DefineDesktopJavaClasses();

}  // namespace quorvel
