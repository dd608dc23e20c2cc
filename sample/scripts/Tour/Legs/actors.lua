-- The player and a crowd stand among their houses; one of them is outlined, and all leave without a trace.

local Village = require("Features.Village")

local function ShowGreen(leg)
  local asset
  local function OnLoaded(request) asset = request:ToAnyAsset() end
  ResourceManager2.Instance:LoadResourceCallback("prefab/green.prefab", OnLoaded)
  leg:Until("the green is loaded", function() return asset end)
  local green = asset:SpawnInstance()
  leg:Finally(function()
    asset:Recycle(green)
    asset:Release()
  end)
end

local function BrightenShade(leg)
  local air = Atmosphere.Current
  local sky, equator, ground = air.ambientSky, air.ambientEquator, air.ambientGround
  leg:Finally(function() air.ambientSky, air.ambientEquator, air.ambientGround = sky, equator, ground end)
  air.ambientSky = Color(0.5, 0.56, 0.66, 1)
  air.ambientEquator = Color(0.52, 0.53, 0.58, 1)
  air.ambientGround = Color(0.38, 0.4, 0.34, 1)
end

return function(leg)
  ShowGreen(leg)
  BrightenShade(leg)

  local before = Entity.EntityCount
  leg:Finally(Village.Release)
  local player = Village.Populate(function(x, z) return x, 0, z end)
  leg:Until("everyone has loaded", Village.IsLoaded)

  player:SetPosition(player.ProtectedTransform.Position.x, 1, player.ProtectedTransform.Position.z)
  player:PhysicsMove(0, -0.01, 0)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 2)
  leg:CheckNear(player.ProtectedTransform.Position.y, 0, 0.05, "the player's height")

  player:SetOutLine(true)
  leg:Seconds(0.5)
  for _, entity in ipairs(Village.entities) do leg:Check(entity.Visible, "entity " .. entity.ID .. " is shown") end
  leg:Picture()

  Village.Release()
  leg:CheckEqual(Entity.EntityCount, before, "the number of entities afterwards")
end
