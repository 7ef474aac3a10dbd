/*
 * Copies mesh data into one interleaved vertex buffer and an index buffer, then draws runs of
 * those indices. Upload builds the buffers, records which attributes the data lacked and works out
 * the bounds. Bind must come before DrawSubMesh, because it selects the vertex array and supplies
 * constants for the lacking attributes. Release gives the OpenGL objects back and serves both the
 * destructor and a repeated Upload.
 */
#include "engine/render/gpu_mesh.h"

#include <cstring>
#include <limits>

#include "engine/render/gl.h"
#include "engine/render/gpu_counts.h"

namespace Engine {

GpuMesh::~GpuMesh() {
    Release();
}

void GpuMesh::Release() {
    // The vertex array's name stands for all three objects, which are made and deleted together.
    // Zeroing it below makes a second call do nothing, so the count drops by 3 just once.
    if (!vertexArray) return;
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    Detail::CountGpuResource(-3);
    vertexArray = vertexBuffer = indexBuffer = 0;
    indexCount = 0;
}

void GpuMesh::Upload(const MeshData& data) {
    // Validation comes before Release, so data that makes it throw leaves the old buffers, bounds
    // and generation as they were.
    data.Validate();
    Release();
    ++generation;

    // Interleaved: position, normal, tangent, uv0, uv1, colour; missing attributes get constant values.
    struct Attribute {
        GLuint location;
        int floats;
        const float* source;
    };
    const std::size_t count = data.positions.size();
    // Positions are always present at location 0. For an empty mesh the source is null, but the
    // copy loops then run zero times and never read it.
    std::vector<Attribute> attributes{{0, 3, count ? &data.positions[0].x : nullptr}};
    if (!data.normals.empty()) attributes.push_back({1, 3, &data.normals[0].x});
    if (!data.tangents.empty()) attributes.push_back({2, 4, &data.tangents[0].x});
    if (!data.uv0.empty()) attributes.push_back({3, 2, &data.uv0[0].x});
    if (!data.uv1.empty()) attributes.push_back({4, 2, &data.uv1[0].x});
    if (!data.colors.empty()) attributes.push_back({5, 4, &data.colors[0].r});
    int stride = 0;
    // With positions, normals and uv0 the stride is 3 + 3 + 2 = 8 floats, or 32 bytes, and uv0
    // begins at float 6, byte 24. The copy below and the attribute pointers walk the same list in
    // the same order, so their offsets agree.
    for (const Attribute& attribute : attributes) stride += attribute.floats;

    std::vector<float> vertices(count * static_cast<std::size_t>(stride));
    int offset = 0;
    for (const Attribute& attribute : attributes) {
        for (std::size_t v = 0; v < count; ++v) {
            std::memcpy(&vertices[v * stride + offset], attribute.source + v * attribute.floats,
                        sizeof(float) * attribute.floats);
        }
        offset += attribute.floats;
    }

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Without a current context nothing is made, and Release() will have nothing to give back.
    if (vertexArray) Detail::CountGpuResource(3);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The vertex buffer must be bound before glVertexAttribPointer, which records the buffer bound
    // at that moment.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it has to be made while that array is bound.
    // Drawing then needs no index buffer bind of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    offset = 0;
    for (const Attribute& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.floats, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride * sizeof(float)),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
        offset += attribute.floats;
    }
    // Unbinding keeps later index buffer binds elsewhere from changing this mesh's vertex array.
    glBindVertexArray(0);
    missing = 0;
    // Sets bits 1 to 5, which is 62, then clears those present: normals (2) and uv0 (8) leave 52,
    // the bits of locations 2, 4 and 5.
    for (GLuint location = 1; location <= 5; ++location) missing |= 1u << location;
    for (const Attribute& attribute : attributes) missing &= ~(1u << attribute.location);

    indexCount = static_cast<std::uint32_t>(data.indices.size());
    subMeshes.clear();
    for (int sub = 0; sub < data.SubMeshCount(); ++sub) subMeshes.push_back(data.SubMeshAt(sub));
    bounds = data.bounds;
    subMeshBounds.clear();
    if (subMeshes.size() > 1) {
        for (const SubMesh& run : subMeshes) {
            // An empty run has no corners, and its box would stay inverted at the starting limits,
            // so it takes the whole mesh's bounds.
            if (run.count == 0) {
                subMeshBounds.push_back(bounds);
                continue;
            }
            Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
            for (std::uint32_t i = run.start; i < run.start + run.count; ++i) {
                const Vec3 corner = data.positions[data.indices[i]];
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
            subMeshBounds.push_back(Bounds::FromMinMax(low, high));
        }
    }
}

const Bounds& GpuMesh::SubMeshBounds(int index) const {
    if (index < 0 || index >= static_cast<int>(subMeshBounds.size())) return bounds;
    return subMeshBounds[static_cast<std::size_t>(index)];
}

void GpuMesh::Bind() const {
    glBindVertexArray(vertexArray);
    // What a mesh does not have: a normal up, no tangent, uv at zero and white. These are context state, not
    // vertex-array state, so they are set at each bind of a mesh that lacks them.
    if (missing & (1u << 1)) glVertexAttrib3f(1, 0, 1, 0);
    if (missing & (1u << 2)) glVertexAttrib4f(2, 1, 0, 0, 1);
    if (missing & (1u << 3)) glVertexAttrib2f(3, 0, 0);
    if (missing & (1u << 4)) glVertexAttrib2f(4, 0, 0);
    if (missing & (1u << 5)) glVertexAttrib4f(5, 1, 1, 1, 1);
}

void GpuMesh::DrawSubMesh(int index) const {
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) return;
    const SubMesh& run = subMeshes[static_cast<std::size_t>(index)];
    if (run.count == 0) return;
    // With a bound index buffer the last argument is a byte offset, not a pointer: a run that
    // starts at index 6 begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.start * sizeof(std::uint32_t))));
}

}  // namespace Engine
