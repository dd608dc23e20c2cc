@shader Game/Terrain/TerrainIndexMapSideLow
@tag RenderType Opaque
@property _MainTex texture white

@common
#define LOW
#include "shaders/terrain/side.glsl"

@pass
@vertex
@fragment
