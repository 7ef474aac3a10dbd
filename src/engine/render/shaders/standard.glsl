//! shader Standard
//! queue 2000
//! keyword _ALPHATEST_ON _ALPHABLEND_ON _ALPHAPREMULTIPLY_ON _NORMALMAP _EMISSION _DETAIL_MULX2
//! keyword _METALLIC_ROUGHNESS_MAP
//! property _Color color 1 1 1 1
//! property _MainTex texture white
//! property _Cutoff float 0.5
//! property _Glossiness float 0.5
//! property _GlossMapScale float 0
//! property _Metallic float 0
//! property _MetallicGlossMap texture white
//! property _BumpMap texture bump
//! property _BumpScale float 1
//! property _OcclusionMap texture white
//! property _OcclusionStrength float 1
//! property _EmissionColor color 0 0 0 1
//! property _EmissionMap texture white
//! property _DetailAlbedoMap texture gray
//! property _DetailMask texture white
//! property _Mode float 0
//! property _SrcBlend float 1
//! property _DstBlend float 0
//! property _ZWrite float 1
//! property _Cull float 2
//! property _UVSec float 0
#define P_COLOR _Color
#define P_MAIN_TEX _MainTex
#define P_MAIN_TEX_ST _MainTex_ST
#define P_BUMP_MAP _BumpMap
#define P_EMISSION_COLOR _EmissionColor
#define P_EMISSION_MAP _EmissionMap
#define P_GLOSSINESS _Glossiness
#include "standard_body.glsl"
