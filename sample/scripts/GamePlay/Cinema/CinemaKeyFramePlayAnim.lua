-- Plays the camera and scene animations that a cutscene's key frames name; the sample has none of its own.

local CinemaKeyFramePlayAnim = { played = {} }

function CinemaKeyFramePlayAnim.PlaySceneAnim(path) table.insert(CinemaKeyFramePlayAnim.played, path) end
function CinemaKeyFramePlayAnim.PlayCameraAnim(path) table.insert(CinemaKeyFramePlayAnim.played, path) end
function CinemaKeyFramePlayAnim.LoadAnimAndPlay(path, id) table.insert(CinemaKeyFramePlayAnim.played, path) end

return CinemaKeyFramePlayAnim
