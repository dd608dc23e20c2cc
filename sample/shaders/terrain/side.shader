@shader Game/Terrain/TerrainIndexMapSide
@tag RenderType Opaque
@property _MainTex texture white

@common
#include "shaders/terrain/side.glsl"

@pass
@vertex
@fragment
