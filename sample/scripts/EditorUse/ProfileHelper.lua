-- Moves the host player for the scene's profile track.
ProfileHelper = {}
function ProfileHelper.Teleport(x, y, z)
  local host = StageManager.Instance.HostPlayer
  if host then host:SetPosition(x, y, z) end
end
return ProfileHelper
