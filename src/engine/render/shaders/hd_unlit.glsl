//! shader HdPipeline/Unlit
//! queue 2000
//! keyword _ALPHATEST_ON _ALPHABLEND_ON _ALPHAPREMULTIPLY_ON
//! property _UnlitColor color 1 1 1 1
//! property _UnlitColorMap texture white
//! property _Cutoff float 0.5
//! property _SrcBlend float 1
//! property _DstBlend float 0
//! property _ZWrite float 1
//! property _Cull float 2
#define P_COLOR _UnlitColor
#define P_MAIN_TEX _UnlitColorMap
#define P_MAIN_TEX_ST _UnlitColorMap_ST
#include "unlit_body.glsl"
