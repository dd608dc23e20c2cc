-- The groups of stage cutscenes that stand in for each other by day phase. Phase 0 in a list stands for every phase
-- when the game looks for a stand-in.
return {
  { id = 1, cinemas = { { id = 101, phases = { 1, 2 } }, { id = 102, phases = { 3, 4 } } } },
}
