-- The launcher has unpacked the game and installed the sample's patch from the sample's own server.

local function Read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("*a")
  file:close()
  return text
end

return function(leg)
  leg.pictured = true -- by the tour itself, while the launcher ran

  local unpacked = tonumber(Read(PathTools.ProductDataPath .. "/base_version"))
  leg:CheckEqual(tonumber(CurrentBundleVersion.updateres_version), unpacked + 1, "the resource version")
  leg:Check(Read(PathTools.GameDataPath .. "/news.txt"):find("patch"), "the patched file is in the game data")

  local announced = ProductConfig.Instance.dirserverInfo:GetLatestVersion()
  leg:CheckEqual(announced, ("1.0.%d.%d"):format(unpacked, unpacked + 1), "the announced version")
end
