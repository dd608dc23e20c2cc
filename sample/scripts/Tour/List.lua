-- The modules of Tour/Legs, in the order they are played.
return {
  "launcher",
  "boot",
  "actors",
  "controls",
  "ui",
  "audio",
}
