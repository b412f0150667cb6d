/*
 * GLSL texts for lit surfaces, the shadow depth pass, the sky, a screen-space probe rectangle and
 * the 2D overlay. None carries a #version line, because ShaderProgram::build() puts the header and
 * the defines in front. The surface pair is one text with many variants: defines such as SKINNED,
 * SHADOWS, LIT or VERTEX_LIT choose the code, and both stages should get the same set. The `out`
 * names and types of a vertex text must match the `in` ones of its fragment text.
 */
#include "engine/render/ShaderSources.h"

namespace sl::shaders {

// SKINNED also needs BONES defined, larger than the highest index in a_bone. The index arrives as
// a float, and adding 0.5 before truncation rounds it, so 2.9999 still picks matrix 3. Outputs
// that a variant does not use get constants, which keeps the interface to the fragment stage the
// same. The ambient term blends by the normal's height: y = 1 takes the sky colour, -1 the ground
// colour, 0 half of each.
const char* const kSurfaceVertex = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
#ifdef SKINNED
// A render group's moving members: each vertex follows one matrix of the palette, its
// member's motion since it joined (rigid, so it turns normals as well).
layout(location = 4) in float a_bone;
uniform mat4 u_bones[BONES];
#endif

uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec4 u_mainST;      // xy scale, zw offset
uniform mat4 u_lightViewProj;
uniform vec3 u_lightDir;    // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_rawUv;
out vec4 v_color;
out vec4 v_shadowPos;
out vec3 v_vertexLight;

void main() {
#ifdef SKINNED
    mat4 bone = u_bones[int(a_bone + 0.5)];
    vec4 world = u_model * (bone * vec4(a_position, 1.0));
    v_normal = normalize(u_normalMatrix * (mat3(bone) * a_normal));
#else
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = normalize(u_normalMatrix * a_normal);
#endif
    v_worldPos = world.xyz;
    v_rawUv = a_uv;
    v_uv = a_uv * u_mainST.xy + u_mainST.zw;
    v_color = a_color;
#ifdef SHADOWS
    v_shadowPos = u_lightViewProj * world;
#else
    v_shadowPos = vec4(0.0);
#endif
#ifdef VERTEX_LIT
    float ndl = max(dot(v_normal, u_lightDir), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, v_normal.y * 0.5 + 0.5);
    v_vertexLight = ambient + u_lightColor * ndl;
#else
    v_vertexLight = vec3(1.0);
#endif
    gl_Position = u_viewProj * world;
}
)GLSL";

const char* const kSurfaceFragment = R"GLSL(
// highp where world positions and depths are compared, and on uniforms the vertex stage shares
// (ES requires both stages to agree); mediump elsewhere is plenty for colours.
in highp vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_rawUv;
in vec4 v_color;
in highp vec4 v_shadowPos;
in vec3 v_vertexLight;

uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform sampler2D u_distortTex;
uniform sampler2D u_layerTex;
uniform vec4 u_distortST;
uniform vec4 u_layerST;
uniform int u_hasDistort;
uniform int u_hasLayer;
uniform highp vec3 u_lightDir;
uniform highp vec3 u_lightColor;
uniform highp vec3 u_ambientSky;
uniform highp vec3 u_ambientGround;
uniform highp vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
uniform float u_shadowStrength;
uniform sampler2DShadow u_shadowMap;
uniform highp float u_shadowTexel;

layout(location = 0) out vec4 fragColor;

#ifdef SHADOWS
float shadowFactor(vec3 n) {
    highp vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias: grazing surfaces need more to avoid acne.
    highp float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, u_lightDir), 0.0, 1.0));
    p.z -= bias;
#ifdef SOFT_SHADOWS
    // A 3×3 grid of bilinear compare taps one texel apart, as four taps: along each axis the
    // grid weighs the four texels it spans (1 - f, 1, 1, f), and two bilinear taps placed
    // between texels 0-1 and 2-3 give exactly those weights.
    highp vec2 t = p.xy / u_shadowTexel - 0.5;
    highp vec2 b = floor(t);
    highp vec2 f = t - b;
    highp vec2 wA = 2.0 - f, wB = 1.0 + f;
    highp vec2 uA = (b - 0.5 + 1.0 / wA) * u_shadowTexel;
    highp vec2 uB = (b + 1.5 + f / wB) * u_shadowTexel;
    float lit = wA.x * wA.y * texture(u_shadowMap, vec3(uA.x, uA.y, p.z)) +
                wB.x * wA.y * texture(u_shadowMap, vec3(uB.x, uA.y, p.z)) +
                wA.x * wB.y * texture(u_shadowMap, vec3(uA.x, uB.y, p.z)) +
                wB.x * wB.y * texture(u_shadowMap, vec3(uB.x, uB.y, p.z));
    lit /= 9.0;
#else
    float lit = texture(u_shadowMap, p);
#endif
    return mix(1.0, lit, u_shadowStrength);
}
#endif

void main() {
    vec2 uv = v_uv;
    if (u_hasDistort != 0) {
        vec2 d = texture(u_distortTex, v_rawUv * u_distortST.xy + u_distortST.zw).rg - 0.5;
        uv += d * 0.06;
    }
    vec4 albedo = u_color * v_color * texture(u_mainTex, uv);
    if (u_hasLayer != 0) {
        vec4 layer = texture(u_layerTex, v_rawUv * u_layerST.xy + u_layerST.zw);
        albedo.rgb = mix(albedo.rgb, albedo.rgb * layer.rgb * 1.6, 0.5);
    }
#ifdef ALPHA_CLIP
    if (albedo.a < 0.01) discard;
#endif
    vec3 color;
#if defined(LIT)
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_lightDir), 0.0);
#ifdef SHADOWS
    ndl *= shadowFactor(n);
#endif
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    color = albedo.rgb * (ambient + u_lightColor * ndl);
#elif defined(VERTEX_LIT)
    color = albedo.rgb * v_vertexLight;
#else
    color = albedo.rgb;
#endif
#ifndef NO_FOG
    highp float dist = length(v_worldPos - u_cameraPos);
    float fog = exp(-u_fogDensity * dist);
#ifdef ADDITIVE
    color *= fog;
#else
    color = mix(u_fogColor, color, fog);
#endif
#endif
    fragColor = vec4(color, albedo.a);
}
)GLSL";

// Applies the bone before the light matrix, with the same index rounding as kSurfaceVertex, so
// shadows follow the moving members. u_lightMVP has to include the model matrix, as there is no
// separate one here.
const char* const kShadowVertex = R"GLSL(
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightMVP;
#ifdef SKINNED
layout(location = 4) in float a_bone;
uniform mat4 u_bones[BONES];
void main() { gl_Position = u_lightMVP * (u_bones[int(a_bone + 0.5)] * vec4(a_position, 1.0)); }
#else
void main() { gl_Position = u_lightMVP * vec4(a_position, 1.0); }
#endif
)GLSL";

// Depth comes from the rasteriser, so the colour is a constant. No texture is sampled, so
// transparent texels cast a shadow as well.
const char* const kShadowFragment = R"GLSL(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)GLSL";

// Needs no vertex buffer: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3). Depth lands
// at exactly 1.0, so over a buffer cleared to 1 the depth test must accept equal values.
// Subtracting the near point from the far one gives the view ray without the camera position.
const char* const kSkyVertex = R"GLSL(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
    // One triangle covering the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = u_invViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = u_invViewProj * vec4(p, -1.0, 1.0);
    v_dir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// The ground colour is reached in full at d.y = -0.25. The sun is a tight disc (power 600) plus a
// wide glow (power 12), adding up to 1.38 times u_sunColor at its centre.
const char* const kSkyFragment = R"GLSL(
in highp vec3 v_dir;  // spans the far plane: its squared length overflows mediump
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_lightDir;
uniform vec3 u_sunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    highp vec3 d = normalize(v_dir);
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(clamp(h, 0.0, 1.0), 0.55))
                      : mix(u_skyHorizon, u_skyGround, clamp(-h * 4.0, 0.0, 1.0));
    float s = max(dot(d, u_lightDir), 0.0);
    c += u_sunColor * (pow(s, 600.0) * 1.2 + pow(s, 12.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)GLSL";

// Ids 0 to 3 give the corners (-1,-1), (1,-1), (-1,1) and (1,1), the order of a triangle strip.
// With w = 1 the centre is used as it stands, with no perspective.
const char* const kProbeVertex = R"GLSL(
uniform vec3 u_center;    // normalised device coordinates
uniform vec2 u_halfSize;  // in the same units
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    gl_Position = vec4(u_center.xy + corner * u_halfSize, u_center.z, 1.0);
}
)GLSL";

// Zero leaves the image unchanged under additive blending; with blending off it would paint black
// unless colour writes are masked.
const char* const kProbeFragment = R"GLSL(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)GLSL";

// Maps pixels to clip space: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
// The z of a_position is dropped.
const char* const kOverlayVertex = R"GLSL(
layout(location = 0) in vec3 a_position;  // pixels, origin bottom-left
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The tint multiplies alpha as well as colour, so a white texel yields the plain vertex colour.
const char* const kOverlayFragment = R"GLSL(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = v_color * texture(u_tex, v_uv); }
)GLSL";

}  // namespace sl::shaders
