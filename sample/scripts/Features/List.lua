-- The modules of this folder that make up the game. They start in this order and are released in the reverse.
-- Each may have Init(), Update(deltaTime), LateUpdate(deltaTime), OnFocus(focus), OnPause(pause) and Release(),
-- and OnTourLeg(), which clears away what it shows before a leg of the tour.
return {
  "Controls",
  "Playground",
  "Sounds",
  "Interface",
  "Island",
  "Cinema",
}
