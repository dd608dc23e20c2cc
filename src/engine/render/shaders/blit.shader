@shader Quorvel/Blit
@property _MainTex texture white

@common
#include "image"

@pass
@fragment
void main() { o_Color = texture(_MainTex, v_Uv); }
