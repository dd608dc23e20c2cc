-- The script half of the avatar maker's cutscene UI: it titles the panel with the look that the maker starts from.

local AvatarMaker = {}
AvatarMaker.__index = AvatarMaker

local GENDERS = { [1] = "man", [2] = "woman" }
local STAGES = { [3] = "young", [4] = "grown-up" }

function AvatarMaker.new(object, manifest)
  local self = setmetatable({ object = object }, AvatarMaker)
  local title = object.Transform:Find("title")
  self.label = title and title:GetComponent(Label)
  if self.label then
    self.label.Text = ("Shape your traveller: a %s %s"):format(STAGES[PlayerAvatarConfigHelper.SelectGrowStageType] or "",
      GENDERS[PlayerAvatarConfigHelper.SelectGenderType] or "")
  end
  return self
end

function AvatarMaker:release() self.label = nil end

return AvatarMaker
