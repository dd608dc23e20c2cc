-- Who and what stands in the village. Places are { x, z, heading in degrees } from its middle.
return {
  player = { at = { 0, -2.2, 172 }, outfit = "ranger", mood = "happy", sword = true },

  villagers = {
    { at = { -2.2, -0.9, 160 }, outfit = "knight", cloth = { 0.3, 0.45, 0.85 }, mood = "fierce", sword = true },
    { at = { 2.1, -1, 200 }, outfit = "wizard", cloth = { 0.55, 0.38, 0.82 }, hair = { 0.95, 0.95, 0.95 } },
    { at = { -4.9, 0.6, 112 }, outfit = "ranger", cloth = { 0.95, 0.6, 0.25 }, mood = "happy", rides = true },
    { at = { 4.3, 0.2, 205 }, outfit = "ranger", cloth = { 0.93, 0.45, 0.6 }, hair = { 1, 0.82, 0.35 }, mood = "happy",
      state = "wave" },
    { at = { -1, 2.4, 175 }, outfit = "wizard", cloth = { 0.2, 0.62, 0.68 }, skin = { 0.62, 0.42, 0.3 },
      mood = "surprised" },
    { at = { 1.3, 2, 185 }, outfit = "ranger", cloth = { 0.95, 0.8, 0.3 }, hair = { 0.2, 0.17, 0.22 },
      skin = { 0.78, 0.56, 0.4 }, state = "wave" },
    { at = { 6.9, 2, 220 }, outfit = "knight", cloth = { 0.85, 0.3, 0.28 }, sword = true },
    { at = { 5, 4.6, 200 }, outfit = "ranger", hair = { 0.85, 0.35, 0.15 } },
    { at = { -8.4, 4.3, 150 }, outfit = "wizard", cloth = { 0.85, 0.35, 0.35 }, mood = "happy" },
    { at = { -2.9, 5.4, 160 }, outfit = "ranger", cloth = { 0.45, 0.7, 0.95 }, hair = { 0.3, 0.25, 0.5 } },
  },

  buildings = {
    { at = { -7.5, 9, 165 }, model = "cottage" },
    { at = { -1.8, 11, 180 }, model = "cottage" },
    { at = { 8.8, 8.5, 205 }, model = "cottage" },
    { at = { 3.8, 11.5, 190 }, model = "tower" },
    { at = { 3.2, 6, 195 }, model = "well" },
  },
}
