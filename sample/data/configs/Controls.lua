return {
  stickTemplate = "prefab/stick.prefab",

  runSpeed = 5, -- units a second at full tilt
  jumpSpeed = 5,
  turnSeconds = 0.1,

  skill = {
    action = "bolt", -- in data/gfxaction
    button = "Button2", -- J, or X on the game pad
    range = 20, -- units to the farthest target
    fadeSeconds = 0.1,
  },

  camera = {
    distance = 7, nearest = 2, farthest = 15,
    pitch = 18, lowestPitch = -10, highestPitch = 75,
    focusHeight = 1.32, farFocusHeight = 1.32, -- the middle of the hero's head, which the camera keeps clear
    fieldOfView = 50,
    degreesPerPixel = 0.2, -- of a drag
    degreesPerSecond = 140, -- of the right stick
    unitsPerNotch = 1, -- of the wheel
  },
}
