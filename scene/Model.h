// The model on the GPU: one vertex array with one interleaved vertex buffer, a second for
// what some vertices carry beyond (tangents, second coordinates, colours) where the model has
// any, and one index buffer; the textures, samplers and materials its parts are drawn with,
// and the tree of nodes that places its meshes. Every model, the program's own mesh text included,
// is one of these, made from the one in-memory model every reader fills.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gl/GlObject.h"
#include "import/ImportedModel.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "scene/AnimationPlayer.h"
#include "scene/Material.h"
#include "scene/ModelDeformation.h"
#include "scene/PbrShader.h"
#include "scene/Texture.h"

class GlDevice;
class LightShader;
class LoadFailure;
class MaterialBinding;
class OverlayShader;
class PbrBinding;
class PbrShader;

// Which shading draws the model: the written shader pair (the program's own mesh text), which
// samples the base colour alone as it is stored; or the viewer's own, which reads every map,
// its colour pictures as sRGB, each through its own sampler.
enum class ModelShading { written, viewer };

class Model {
public:
    // Uploads the model: its vertices, indices and pictures go to GL and are released from
    // source. Null on failure, failure saying why (and pictureFailed set where a picture
    // was refused), with every GL object made on the way released. A model that moves
    // (hasMotion) plays through posed where it is given, a player that has taken source's
    // animations already; without one it takes them itself. It shows its first animation's
    // pose at time 0 until told otherwise.
    static std::unique_ptr<Model> upload(const GlDevice& device, ImportedModel& source,
                                         LoadFailure& failure, bool* pictureFailed = nullptr,
                                         ModelShading shading = ModelShading::written,
                                         AnimationPlayer* posed = nullptr);

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    // Disables its inputs and unbinds its buffers before they go, as the program always did.
    ~Model();

    int getIndexCount() const { return indexCount; }

    // Every node's mesh, a part at a time, with turn applied after the node's own place:
    // the frame's world matrix is already uploaded as turn, so a node at the identity
    // uploads nothing more.
    void draw(const LightShader& shader, MaterialBinding& binding, const Mat4& turn) const;
    // The same with the viewer's shading: the solid and cut-out parts first, then the
    // blended ones far to near, by the view depth of each one's centre where it is placed.
    void drawShaded(const PbrShader& shader, PbrBinding& binding, const Mat4& turn,
                    const Mat4& view) const;
    // The triangles' edges, each node's as draw places it after turn and then through
    // viewProjection, in the shader's one colour; the caller sets the lines' state.
    void drawEdges(const OverlayShader& shader, const Mat4& turn, const Mat4& viewProjection) const;
    // The triangles a frame draws, every copy's counted.
    std::size_t triangleCount() const;
    ModelShading getShading() const { return shading; }
    // What the vertices carry beyond position, normal and coordinates.
    VertexExtraKinds getExtraKinds() const { return extraKinds; }
    // What bends and moves the vertices in the shader.
    VertexMotion getMotion() const { return motion; }

    // The model's animations, as AnimationPlayer has them: how many, their names, which plays
    // (an index, AnimationPlayer::allAnimations or noAnimation) and whether it moves anything.
    std::size_t animationCount() const { return player.animationCount(); }
    const std::string& animationName(std::size_t animation) const {
        return player.animationName(animation);
    }
    // The rest pose is shown until the next poseAt.
    void chooseAnimation(int which);
    int chosenAnimation() const { return player.chosen(); }
    bool animates() const { return animated && player.moves(); }
    // The pose seconds into what is chosen, shown from the next frame on: the nodes' places,
    // the joints' matrices and the weights, each uploaded only where it changed.
    void poseAt(double seconds);

    // The picture in place of the base-colour texture of every part with texture
    // coordinates, each keeping its base colour; a model with none has nothing to lay it
    // on and refuses it. On failure nothing changes and failure says why.
    bool replaceTexture(ModelImage& picture, LoadFailure& failure);

    // The file's own lights and cameras, each on a node of the model.
    const std::vector<ModelLight>& getLights() const { return lights; }
    const std::vector<ModelCamera>& getCameras() const { return cameras; }
    // Every node's world transform in the model now, in the order of the file's nodes: where
    // its lights and cameras stand. The pose's where the model moves, otherwise the rest
    // pose's, worked out once at the upload.
    const std::vector<Mat4>& nodeWorlds() const {
        return animated ? player.nodeWorlds() : restWorlds;
    }

private:
    struct Part {
        GLuint firstIndex;
        GLsizei indexCount;
        GLenum mode;           // GL_TRIANGLES, GL_LINES or GL_POINTS
        std::size_t material;  // into materials
        std::size_t texture;   // into textures: its base colour's picture
        // Its corners do not all share one texture coordinate, so a picture shows on it.
        bool hasTexCoords;
        // The viewer's shading's other maps (metal and roughness, normal, occlusion,
        // emission) into textures, and every map's sampler into samplers; SIZE_MAX for none.
        std::size_t maps[4];
        std::size_t samplers[5];
        // Blended: drawn after the solid parts, sorted by the depth of its centre.
        bool blended;
        Vec3 centre;
    };
    struct BlendDraw {
        float depth;
        std::size_t node;
        std::size_t part;
    };
    struct Node {
        Mat4 world;     // the node's place in the model, fixed for a model that does not move
        bool identity;  // world is the identity: the frame's turn is the node's own
        bool mirrors;   // world turns triangles over: their front is counter-clockwise
        std::size_t firstPart;
        std::size_t partCount;
        // Drawn in instances: instanceCount copies from firstInstance on in instances, all of
        // them mirroring as the node says or none (a node's copies are split in two where
        // some mirror); none for a node drawn once.
        std::size_t firstInstance;
        std::size_t instanceCount;
        // Which node of the model's tree it is, for its place in a pose.
        std::size_t source;
        // Its skin (its vertices placed by that skin's joints alone, world the identity) and
        // its mesh, for the mesh's morph weights; -1 for none.
        int skin;
        int mesh;
    };

    explicit Model(const GlDevice& device);
    void placeNodes();
    bool uploadTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed);
    bool uploadShadedTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed);
    std::size_t samplerFor(const ModelSampler& sampler);
    void uploadVertices(const ModelVertex* vertices, std::size_t count);
    void uploadExtras(const ImportedModel& source);
    void drawPart(const Part& part, PbrBinding& binding, std::size_t instanceCount) const;
    void uploadInstances();
    void pointInstancesAt(std::size_t firstInstance) const;
    void uploadIndices(const std::uint32_t* indices, std::size_t count);
    void takeParts(const ImportedModel& source);
    void takeNodes(const ImportedModel& source);
    void takeLightsAndCameras(ImportedModel& source);
    std::size_t whiteTexture();
    void releaseUnusedTextures();

    const GlDevice& device;
    int indexCount = 0;
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;
    GlBuffer indexBuffer;
    GlBuffer extraBuffer;
    // The copies' transforms, one matrix an instance, where some node is drawn in instances.
    GlBuffer instanceBuffer;
    std::vector<Mat4> instances;
    VertexExtraKinds extraKinds;
    ModelShading shading = ModelShading::written;
    std::vector<Texture> textures;
    // One sampler object for each way the model's maps are sampled.
    std::vector<ModelSampler> samplerKinds;
    std::vector<GlSampler> samplers;
    // The blended parts of a frame, kept between frames so that sorting them allocates once.
    mutable std::vector<BlendDraw> blendDraws;
    std::vector<Material> materials;
    std::vector<Part> parts;
    std::vector<Node> nodes;
    // Where the model moves: its animations, and what bends its vertices on the GPU.
    bool animated = false;
    AnimationPlayer player;
    VertexMotion motion;
    std::unique_ptr<ModelDeformation> deformation;
    std::vector<Mat4> restWorlds;
    std::vector<ModelLight> lights;
    std::vector<ModelCamera> cameras;
    bool vFromBottom = false;
    // Into textures; the white texel is made only for a model that has a part without a
    // picture.
    std::size_t white = SIZE_MAX;
};
