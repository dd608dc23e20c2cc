-- The modules of this folder that make up the game. They start in this order and are released in the reverse.
-- Each may have Init(), Update(deltaTime), LateUpdate(deltaTime), OnFocus(focus), OnPause(pause) and Release().
return {
  "Welcome",
  "Controls",
}
