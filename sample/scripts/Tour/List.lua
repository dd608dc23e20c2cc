-- The modules of Tour/Legs, in the order they are played.
return {
  "boot",
  "actors",
  "controls",
}
