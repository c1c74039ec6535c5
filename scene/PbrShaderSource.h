// The viewer's own shading, GLSL 4.00 compiled into the program: metal and roughness under a
// key light and a studio of soft lights, in linear light, tone-mapped and sRGB-encoded.
#pragma once

namespace pbrSource {

// Positions, normals and tangents go to the view's frame, where the studio and the key light
// are set: the light goes with the viewer. The matrices arrive row-major and untransposed, so
// multiplying on the left applies them in the program's row-vector order.
inline constexpr const char* vertex = R"(#version 400
in vec3 inputPosition;
in vec2 inputTexCoord;
in vec3 inputNormal;
in vec4 inputTangent;
in vec2 inputTexCoord1;
in vec4 inputColour;
// A copy's transform, for a node drawn in instances: applied before the node's own.
in mat4 inputInstance;
#ifdef SKINS
// Four joints of the node's skin and their weights; a skinned node's vertices are placed by
// its joints alone, each joint's matrix four texels of jointMatrices (its rows).
in uvec4 inputJoints;
in vec4 inputWeights;
uniform samplerBuffer jointMatrices;
uniform int firstJoint;
// 0 for a node placed as a whole.
uniform int jointCount;
#endif
#ifdef MORPHS
// The vertex's first move in morphDeltas (three texels each: position, normal, tangent), its
// mesh's targets one after another; all ones for a vertex of a mesh without targets.
in uint inputMorph;
uniform samplerBuffer morphDeltas;
uniform samplerBuffer morphWeights;
uniform int firstWeight;
uniform int targetCount;
#endif

out vec3 viewPosition;
out vec3 viewNormal;
#ifdef VERTEX_TANGENTS
out vec3 viewTangent;
out vec3 viewBitangent;
#endif
out vec2 texCoord0;
#ifdef SECOND_TEXCOORDS
out vec2 texCoord1;
#endif
#ifdef VERTEX_COLOURS
out vec4 vertexColour;
#endif

uniform mat4 worldMatrix;
uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
// The inverse transpose of world and view together: normals stay square to a scaled surface.
uniform mat3 normalMatrix;
uniform bool instanced;

#ifdef SKINS
// The rows of a row-vector matrix are the columns of the one GLSL applies on the left. A
// joint past the skin's end (a file that names one) is taken as its last.
mat4 jointMatrix(uint joint)
{
    int at = 4 * (firstJoint + min(int(joint), jointCount - 1));
    return mat4(texelFetch(jointMatrices, at), texelFetch(jointMatrices, at + 1),
                texelFetch(jointMatrices, at + 2), texelFetch(jointMatrices, at + 3));
}
#endif

void main(void)
{
    // A node drawn once pays nothing for the copies' path: a software driver may work out
    // both sides of a select.
    vec3 position = inputPosition;
    vec3 normal = inputNormal;
#ifdef VERTEX_TANGENTS
    vec3 tangent = inputTangent.xyz;
#endif
#ifdef MORPHS
    // The targets' moves in the mesh's space, before the joints bend it.
    if (targetCount > 0 && inputMorph != 0xffffffffu) {
        for (int t = 0; t < targetCount; ++t) {
            float weight = texelFetch(morphWeights, firstWeight + t).r;
            if (weight == 0.0) continue;
            int at = 3 * (int(inputMorph) + t);
            position += weight * texelFetch(morphDeltas, at).xyz;
            normal += weight * texelFetch(morphDeltas, at + 1).xyz;
#ifdef VERTEX_TANGENTS
            tangent += weight * texelFetch(morphDeltas, at + 2).xyz;
#endif
        }
    }
#endif
#ifdef SKINS
    if (jointCount > 0) {
        mat4 skin = inputWeights.x * jointMatrix(inputJoints.x) +
                    inputWeights.y * jointMatrix(inputJoints.y) +
                    inputWeights.z * jointMatrix(inputJoints.z) +
                    inputWeights.w * jointMatrix(inputJoints.w);
        position = (skin * vec4(position, 1.0)).xyz;
        normal = mat3(skin) * normal;
#ifdef VERTEX_TANGENTS
        tangent = mat3(skin) * tangent;
#endif
    }
#endif
    vec3 meshNormal = normal;
    mat3 instanceLinear = mat3(1.0);
    if (instanced) {
        instanceLinear = mat3(inputInstance);
        position = (inputInstance * vec4(position, 1.0)).xyz;
        normal = transpose(inverse(instanceLinear)) * normal;
    }
    vec4 placed = viewMatrix * (worldMatrix * vec4(position, 1.0));
    gl_Position = projectionMatrix * placed;
    viewPosition = placed.xyz;
    viewNormal = normalMatrix * normal;
#ifdef VERTEX_TANGENTS
    mat3 modelView = mat3(viewMatrix) * mat3(worldMatrix) * instanceLinear;
    viewTangent = modelView * tangent;
    // The bitangent is made where the tangent's sign means what it says, before a mirroring
    // node or copy turns the frame over.
    viewBitangent = modelView * (inputTangent.w * cross(meshNormal, tangent));
#endif
    texCoord0 = inputTexCoord;
#ifdef SECOND_TEXCOORDS
    texCoord1 = inputTexCoord1;
#endif
#ifdef VERTEX_COLOURS
    vertexColour = inputColour;
#endif
}
)";

// Defines must follow the #version line, which GLSL wants first, and match the vertex stage's: an
// input read here that the vertex stage does not write fails to link. Literal map numbers in main
// follow pbrUnit, so maps = 5 means base colour (bit 0) and normal (bit 2). The cutoff's discard
// comes before the unlit return, so unlit parts are cut too. The key light's term is added
// whatever lightCount is, so keyRadiance must be zero to turn it off. Roughness 0.5 gives a =
// 0.25, a2 = 0.0625; the floor of 0.002 on a keeps shine from dividing zero by zero at roughness
// 0.
inline constexpr const char* fragment = R"(#version 400
in vec3 viewPosition;
in vec3 viewNormal;
in vec2 texCoord0;
// What the vertices do not carry is not interpolated: it reads as an absent attribute does.
#ifdef VERTEX_TANGENTS
in vec3 viewTangent;
in vec3 viewBitangent;
#else
const vec3 viewTangent = vec3(0.0);
const vec3 viewBitangent = vec3(0.0);
#endif
#ifdef SECOND_TEXCOORDS
in vec2 texCoord1;
#else
const vec2 texCoord1 = vec2(0.0);
#endif
#ifdef VERTEX_COLOURS
in vec4 vertexColour;
#else
const vec4 vertexColour = vec4(1.0);
#endif

out vec4 outputColor;

const float PI = 3.14159265;

// The maps, one unit each, in this order everywhere: base colour, metal and roughness,
// normal, occlusion, emission.
uniform sampler2D baseColorMap;
uniform sampler2D metallicRoughnessMap;
uniform sampler2D normalMap;
uniform sampler2D occlusionMap;
uniform sampler2D emissiveMap;
// Bit i: map i is there. Bit i of texCoordSets: it reads the second set of coordinates.
uniform int maps;
uniform int texCoordSets;
// Each map's coordinate transform, two rows of (u, v, 1) in v counted from the picture's top.
uniform vec3 uvRows[10];
// The model's first set counts v from the picture's bottom, as its pictures were laid.
uniform bool vFromBottom;

uniform vec4 baseColorFactor;
uniform float metallicFactor;
uniform float roughnessFactor;
uniform float normalScale;
uniform float occlusionStrength;
uniform vec3 emissiveFactor;
// 0 opaque, 1 cut at alphaCutoff, 2 blended.
uniform int alphaMode;
uniform float alphaCutoff;
uniform bool unlit;
// A line or a point: where it has no normal it has no face to take one from either.
uniform bool faceless;
uniform bool vertexColours;
uniform bool vertexTangents;

// The key light: towards it, unit, in the view's frame, and what it brings.
uniform vec3 toKey;
uniform vec3 keyRadiance;
// The model's own lights, in the view's frame (see scene/FileLights.h): radiance at a unit's
// distance; the way each shines; and its kind (0 directional, 1 point, 2 spot), range (0 for
// none) and a spot's cone as a scale and offset of the cosine off its axis. With them the key
// light is off and the studio's light is cut to studioShare, so that the file's lights show.
const int maxLights = 8;
uniform int lightCount;
uniform vec3 lightRadiance[maxLights];
uniform vec3 lightPositions[maxLights];
uniform vec3 lightDirections[maxLights];
uniform vec4 lightShapes[maxLights];
uniform float studioShare;
// The studio, in the view's frame (y up, the viewer looking along +z): the light it casts on
// a diffuse surface as nine spherical harmonics (already over pi), and what it reflects
// through each roughness, a level of the cube map per step of roughness (see
// StudioEnvironment), roughness 1 at level reflectionLods.
uniform vec3 diffuseSh[9];
uniform samplerCube studioReflections;
uniform float reflectionLods;

vec2 mapCoords(int map)
{
    vec2 uv = ((texCoordSets >> map) & 1) != 0 ? texCoord1 : texCoord0;
    bool firstSetFromBottom = vFromBottom && ((texCoordSets >> map) & 1) == 0;
    if (firstSetFromBottom) uv.y = 1.0 - uv.y;
    vec3 h = vec3(uv, 1.0);
    vec2 moved = vec2(dot(uvRows[2 * map], h), dot(uvRows[2 * map + 1], h));
    // The pictures of a model whose v counts from the bottom were laid bottom row first.
    if (vFromBottom) moved.y = 1.0 - moved.y;
    return moved;
}

bool hasMap(int map) { return ((maps >> map) & 1) != 0; }

vec3 diffuseLight(vec3 n)
{
    return diffuseSh[0] * 0.282095
         + diffuseSh[1] * (0.488603 * n.y) + diffuseSh[2] * (0.488603 * n.z)
         + diffuseSh[3] * (0.488603 * n.x)
         + diffuseSh[4] * (1.092548 * n.x * n.y) + diffuseSh[5] * (1.092548 * n.y * n.z)
         + diffuseSh[6] * (0.315392 * (3.0 * n.z * n.z - 1.0))
         + diffuseSh[7] * (1.092548 * n.x * n.z)
         + diffuseSh[8] * (0.546274 * (n.x * n.x - n.y * n.y));
}

// What the studio reflects along r through a lobe of this roughness, worked out at start.
vec3 studioSpecular(vec3 r, float roughness)
{
    return textureLod(studioReflections, r, roughness * reflectionLods).rgb;
}

// The split sum's scale and bias of F0, fitted.
vec2 environmentBrdf(float nDotV, float roughness)
{
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

vec3 toneMapNeutral(vec3 colour)
{
    const float startCompression = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(colour.r, min(colour.g, colour.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    colour -= offset;
    float peak = max(colour.r, max(colour.g, colour.b));
    if (peak < startCompression) return colour;
    const float d = 1.0 - startCompression;
    float newPeak = 1.0 - d * d / (peak + d - startCompression);
    colour *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(colour, vec3(newPeak), g);
}

vec3 encodeSrgb(vec3 linear)
{
    linear = clamp(linear, 0.0, 1.0);
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, lessThanEqual(linear, vec3(0.0031308)));
}

// The surface's frame where the normal map is read: the vertices' own tangents, or one made
// from how the position and the map's coordinates change across the screen.
vec3 mappedNormal(vec3 n, bool front)
{
    vec3 t;
    vec3 b;
    if (vertexTangents) {
        t = viewTangent;
        b = viewBitangent;
    } else {
        vec2 uv = mapCoords(2);
        vec3 dpx = dFdx(viewPosition);
        vec3 dpy = dFdy(viewPosition);
        vec2 dux = dFdx(uv);
        vec2 duy = dFdy(uv);
        float det = dux.x * duy.y - duy.x * dux.y;
        if (abs(det) < 1e-12) return n;
        t = (duy.y * dpx - dux.y * dpy) / det;
        // The map's up is its picture's up: against v, which counts from the top.
        b = -(dux.x * dpy - duy.x * dpx) / det;
    }
    t = t - n * dot(n, t);
    b = b - n * dot(n, b);
    if (!front) {
        t = -t;
        b = -b;
    }
    float lt = length(t);
    float lb = length(b);
    if (lt < 1e-8 || lb < 1e-8) return n;
    vec3 m = texture(normalMap, mapCoords(2)).xyz * 2.0 - 1.0;
    m.xy *= normalScale;
    vec3 turned = normalize(t / lt * m.x + b / lb * m.y + n * m.z);
    return turned;
}

// What a light arriving from l with this radiance sends towards the viewer, as the
// metallic-roughness model has it: Trowbridge-Reitz, the height-correlated Smith visibility,
// Schlick's Fresnel.
vec3 shine(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 f0, vec3 diffuseColour, float a2,
           float nDotV)
{
    vec3 h = normalize(l + v);
    float nDotL = max(dot(n, l), 0.0);
    float nDotH = max(dot(n, h), 0.0);
    float vDotH = max(dot(v, h), 0.0);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vDotH, 5.0);
    float dd = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float distribution = a2 / (PI * dd * dd);
    float smith = nDotL * sqrt(nDotV * nDotV * (1.0 - a2) + a2) +
                  nDotV * sqrt(nDotL * nDotL * (1.0 - a2) + a2);
    float visibility = smith > 0.0 ? 0.5 / smith : 0.0;
    return ((1.0 - fresnel) * diffuseColour / PI + fresnel * distribution * visibility) *
           radiance * nDotL;
}

// The model's own lights at this pixel: a point's and a spot's light falls off with the
// square of the distance, and to nothing at its range, smoothly; a spot's from its inner cone
// to its outer.
vec3 fileLights(vec3 n, vec3 v, vec3 f0, vec3 diffuseColour, float a2, float nDotV)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < lightCount; ++i) {
        vec4 shape = lightShapes[i];
        vec3 l = -lightDirections[i];
        float falloff = 1.0;
        if (shape.x > 0.5) {
            vec3 toLight = lightPositions[i] - viewPosition;
            float squared = max(dot(toLight, toLight), 1e-8);
            l = toLight * inversesqrt(squared);
            falloff = 1.0 / squared;
            if (shape.y > 0.0) {
                float q = squared / (shape.y * shape.y);
                falloff *= clamp(1.0 - q * q, 0.0, 1.0);
            }
            if (shape.x > 1.5) {
                float c = clamp(dot(lightDirections[i], -l) * shape.z + shape.w, 0.0, 1.0);
                falloff *= c * c;
            }
        }
        if (falloff > 0.0)
            sum += shine(n, v, l, lightRadiance[i] * falloff, f0, diffuseColour, a2, nDotV);
    }
    return sum;
}

void main(void)
{
    vec4 base = baseColorFactor;
    if (hasMap(0)) base *= texture(baseColorMap, mapCoords(0));
    if (vertexColours) base *= vertexColour;
    if (alphaMode == 1 && base.a < alphaCutoff) discard;
    float alpha = alphaMode == 2 ? base.a : 1.0;

    if (unlit || (faceless && dot(viewNormal, viewNormal) <= 1e-20)) {
        outputColor = vec4(encodeSrgb(base.rgb), alpha);
        return;
    }

    float metallic = metallicFactor;
    float roughness = roughnessFactor;
    if (hasMap(1)) {
        vec4 mr = texture(metallicRoughnessMap, mapCoords(1));
        roughness *= mr.g;
        metallic *= mr.b;
    }
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.0, 1.0);

    vec3 n = viewNormal;
    if (dot(n, n) > 1e-20) {
        n = normalize(n);
        // A part seen from behind is lit from the side seen.
        if (!gl_FrontFacing) n = -n;
    } else {
        // A vertex without a normal of its own: the face's, turned to the viewer.
        n = normalize(cross(dFdx(viewPosition), dFdy(viewPosition)));
        if (dot(n, viewPosition) > 0.0) n = -n;
    }
    if (hasMap(2)) n = mappedNormal(n, gl_FrontFacing);
    vec3 v = normalize(-viewPosition);
    float nDotV = max(dot(n, v), 1e-4);

    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    vec3 diffuseColour = base.rgb * (1.0 - metallic);
    float a = max(roughness * roughness, 0.002);
    float a2 = a * a;

    vec3 direct = shine(n, v, toKey, keyRadiance, f0, diffuseColour, a2, nDotV);
    if (lightCount > 0) direct += fileLights(n, v, f0, diffuseColour, a2, nDotV);

    // The studio's light, which occlusion shades.
    vec2 ab = environmentBrdf(nDotV, roughness);
    vec3 r = reflect(-v, n);
    vec3 ambient = diffuseLight(n) * diffuseColour +
                   studioSpecular(r, roughness) * (f0 * ab.x + ab.y);
    if (hasMap(3)) {
        float occlusion = texture(occlusionMap, mapCoords(3)).r;
        ambient *= 1.0 + occlusionStrength * (occlusion - 1.0);
    }
    if (lightCount > 0) ambient *= studioShare;

    vec3 emitted = emissiveFactor;
    if (hasMap(4)) emitted *= texture(emissiveMap, mapCoords(4)).rgb;

    vec3 colour = toneMapNeutral(direct + ambient + emitted);
    outputColor = vec4(encodeSrgb(colour), alpha);
}
)";

}  // namespace pbrSource
