return {
  template = "prefab/welcome.prefab",
  degreesPerSecond = 20,
}
