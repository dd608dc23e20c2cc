-- The looks that the player may pick in a cutscene's avatar maker: for each gender and grow stage, hair styles with
-- their colours, and skins with their faces. The cutscene client reads the table; the scripts dress the hero by it.

local Avatars = {}

local HAIR_COLOURS = { { 0.62, 0.33, 0.18 }, { 0.12, 0.09, 0.08 }, { 0.93, 0.78, 0.42 }, { 0.72, 0.2, 0.14 } }
local SKIN_COLOURS = { { 1, 0.82, 0.68 }, { 0.72, 0.52, 0.38 } }
local STYLES = 4
local ICON = "textures/cinema/hair_%d.png"

local tints = {} -- hair colour id or skin id -> { r, g, b }

-- Ids say what they are: gender, grow stage, then the style and colour, or the skin and face.
local function Id(gender, stage, a, b) return gender * 1000 + stage * 100 + a * 10 + b end

local function Make(gender, stage)
  local styles, skins = {}, {}
  for style = 1, STYLES do
    local colours = {}
    for colour = 1, 2 do
      local rgb = HAIR_COLOURS[(style + colour - 2) % #HAIR_COLOURS + 1]
      local id = Id(gender, stage, style, colour)
      tints[id] = rgb
      colours[colour] = PlayerAvatarConfig.HairColorTable.Create(id, Color(rgb[1], rgb[2], rgb[3], 1), "hair", "")
    end
    local hair = PlayerAvatarConfig.HairTable.Create("style " .. style, ICON:format(style))
    hair.ColorList = colours
    styles[style] = hair
  end
  for skin = 1, #SKIN_COLOURS do
    local rgb = SKIN_COLOURS[skin]
    local id = Id(gender, stage, 5 + skin, 0)
    tints[id] = rgb
    local made = PlayerAvatarConfig.SkinTable.Create(id, "skin " .. skin, Color(rgb[1], rgb[2], rgb[3], 1))
    made.FaceList = { PlayerAvatarConfig.FaceTable.Create(id + 1, "calm", "", ""),
                      PlayerAvatarConfig.FaceTable.Create(id + 2, "happy", "", "") }
    skins[skin] = made
  end
  local avatar = PlayerAvatarConfig.Avatar.Create(Id(gender, stage, 1, 1), Id(gender, stage, 6, 0), Id(gender, stage, 6, 1))
  avatar.HairList = styles
  avatar.SkinList = skins
  PlayerAvatarConfig.SetAvatar(gender, stage, avatar)
end

function Avatars.Init()
  PlayerAvatarConfig.Clear()
  for gender = 1, 2 do
    for stage = 3, 4 do Make(gender, stage) end
  end
end

-- The tint of a hair colour or skin id, or nil for one that the table does not have.
function Avatars.Tint(id) return tints[id] end

-- A face id's mood: the table's first face of each skin is calm, any other smiles.
function Avatars.Mood(faceId) return faceId % 10 == 1 and "calm" or "happy" end

function Avatars.Release()
  PlayerAvatarConfig.Clear()
  tints = {}
end

return Avatars
