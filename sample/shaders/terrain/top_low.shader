@shader Game/Terrain/TerrainIndexMapLow
@tag RenderType Opaque
@property _MainTex texture white
@property _IndexTex texture black
@property _NodeRect vector 0 0 1 1
@property _CellSize float 1

@common
#define LOW
#include "shaders/terrain/top.glsl"

@pass
@vertex
@fragment
