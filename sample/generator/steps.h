/*
 * Declares the functions that write the sample's content and lists them in a table, which the
 * generator walks from top to bottom. The table's order counts; that of the declarations does not.
 */
#pragma once

#include "content.h"

namespace quorvel::sample {

void WriteLoadingMusic(Content& content);
void WriteWelcome(Content& content);
void WriteStick(Content& content);
void WriteHero(Content& content);
void WriteSkills(Content& content);
void WriteBuildings(Content& content);
void WriteSounds(Content& content);
void WriteUserInterface(Content& content);
void WriteIsland(Content& content);
void WriteGraphics(Content& content);
void WriteDayTime(Content& content);
void WriteGuideLine(Content& content);
void WriteCutscenes(Content& content);

struct Step {
  // Printed as the step starts, and compared with the name given to `--only`, so it should be
  // unique.
  std::string_view name;
  // A plain function pointer keeps the table constexpr; a new step needs a declaration above and
  // an entry below.
  void (*write)(Content&);
};

/// One for each topic, in the order they run; a step may load what an earlier one has written.
inline constexpr Step kSteps[] = {
    {"loading_music", &WriteLoadingMusic},
    {"welcome", &WriteWelcome},
    {"graphics", &WriteGraphics},
    {"guide line", &WriteGuideLine},
    {"stick", &WriteStick},
    {"hero", &WriteHero},
    {"skills", &WriteSkills},
    {"buildings", &WriteBuildings},
    {"sounds", &WriteSounds},
    {"user interface", &WriteUserInterface},
    {"island", &WriteIsland},
    {"day time", &WriteDayTime},
    {"cutscenes", &WriteCutscenes},
};

}  // namespace quorvel::sample
