-- The host's subsystems that cutscenes ask about. The sample's host has a pet manager and no tamed pet.

local SubSystemManager = {}

local petManager = {
  -- How a tap bar fills and drains: cells at the start, cells in all, cells lost a second.
  eggTemplate = { default_init_cell_count = "2", total_cell_count = "10", cell_decrease_speed = "0.5" },
}
function petManager:GetTamePetNpcId() return 0 end
function petManager:GetTamePetEggTemplate() return self.eggTemplate end

function SubSystemManager:getPetManager() return petManager end

return SubSystemManager
