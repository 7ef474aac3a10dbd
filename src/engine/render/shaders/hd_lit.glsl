//! shader HdPipeline/Lit
//! queue 2000
//! keyword _ALPHATEST_ON _ALPHABLEND_ON _ALPHAPREMULTIPLY_ON _NORMALMAP _EMISSION _DETAIL_MULX2
//! keyword _METALLIC_ROUGHNESS_MAP
//! property _BaseColor color 1 1 1 1
//! property _BaseColorMap texture white
//! property _Cutoff float 0.5
//! property _Smoothness float 0.5
//! property _GlossMapScale float 0
//! property _Metallic float 0
//! property _MetallicGlossMap texture white
//! property _NormalMap texture bump
//! property _BumpScale float 1
//! property _OcclusionMap texture white
//! property _OcclusionStrength float 1
//! property _EmissiveColor color 0 0 0 1
//! property _EmissiveColorMap texture white
//! property _DetailAlbedoMap texture gray
//! property _DetailMask texture white
//! property _SrcBlend float 1
//! property _DstBlend float 0
//! property _ZWrite float 1
//! property _Cull float 2
//! property _UVSec float 0
//! property Color_CF7B3627 color 1 1 1 1
//! property Color_F141EB95 color 0 0 0 1
#define P_COLOR _BaseColor
#define P_MAIN_TEX _BaseColorMap
#define P_MAIN_TEX_ST _BaseColorMap_ST
#define P_BUMP_MAP _NormalMap
#define P_EMISSION_COLOR _EmissiveColor
#define P_EMISSION_MAP _EmissiveColorMap
#define P_GLOSSINESS _Smoothness
#define P_PAINT Color_CF7B3627
#include "standard_body.glsl"
