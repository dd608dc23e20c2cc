-- The modules of Tour/Legs, in the order they are played.
return {
  "launcher",
  "boot",
  "terrain",
  "actors",
  "navigation",
  "controls",
  "camera",
  "actions",
  "ui",
  "audio",
  "graphics",
  "daytime",
  "cutscene",
  "debug",
}
