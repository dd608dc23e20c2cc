-- The modules of Tour/Legs, in the order they are played.
return {
  "launcher",
  "boot",
  "terrain",
  "actors",
  "navigation",
  "controls",
  "travel",
  "camera",
  "wood",
  "actions",
  "ui",
  "audio",
  "graphics",
  "daytime",
  "cutscene",
  "debug",
}
