-- The modules of Tour/Legs, in the order they are played.
return {
  "launcher",
  "boot",
  "terrain",
  "actors",
  "controls",
  "ui",
  "audio",
  "graphics",
  "daytime",
}
