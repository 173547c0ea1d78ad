#include "corvane/scene/mesh/MikkTSpace.h"

#include "corvane/scene/mesh/VertexKeyTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

// The steps follow the published description in its order and in single
// precision, so that frames agree with other tools to float rounding:
// identify vertices, classify triangles, pair them across edges, grow one
// group per vertex and orientation, then average each corner's frame over
// the members of its group that point the same way.

namespace vesk {

namespace {

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(float s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vec3& v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

bool notZero(float value) { return std::fabs(value) > FLT_MIN; }
bool notZero(const Vec3& v) { return notZero(v.x) || notZero(v.y) || notZero(v.z); }

Vec3 normalise(const Vec3& v) { return notZero(v) ? (1.0f / length(v)) * v : v; }

// v without its component along the vertex normal n, normalised.
Vec3 projected(const Vec3& n, const Vec3& v) { return normalise(v - dot(n, v) * n); }

struct Vertex
{
    Vec3 position, normal;
    float texCoord[2] = {0.0f, 0.0f};
};

struct Triangle
{
    Vec3 s, t;
    float magS = 0.0f, magT = 0.0f;
    bool preserving = false;
    bool free = true;
    bool degenerate = false;
};

struct Frame
{
    Vec3 s{1.0f, 0.0f, 0.0f}, t{0.0f, 1.0f, 0.0f};
    float magS = 1.0f, magT = 1.0f;
    bool preserving = false;
};

struct Group
{
    uint32_t vertex = 0;
    bool preserving = false;
    size_t first = 0, count = 0;
};

// What a group member brings to the frames of its group.
struct Member
{
    uint32_t corner = 0;
    Vec3 s, t;
    float magS = 0.0f, magT = 0.0f, angle = 0.0f;
    bool free = false;
    bool odd = false;
};

struct FrameSum
{
    Vec3 s, t;
    float magS = 0.0f, magT = 0.0f, angle = 0.0f;

    void add(const Member& m)
    {
        s = s + m.angle * m.s;
        t = t + m.angle * m.t;
        magS += m.angle * m.magS;
        magT += m.angle * m.magT;
        angle += m.angle;
    }

    Frame finish(bool preserving) const
    {
        Frame frame;
        frame.s = normalise(s);
        frame.t = normalise(t);
        frame.magS = angle > 0.0f ? magS / angle : magS;
        frame.magT = angle > 0.0f ? magT / angle : magT;
        frame.preserving = preserving;
        return frame;
    }
};

// Two members point apart when their projected S or T are opposite: a dot
// product not above cos(pi), which in float is exactly -1.
bool pointApart(const Member& a, const Member& b)
{
    return !(dot(a.s, b.s) > -1.0f && dot(a.t, b.t) > -1.0f);
}

// Groups this large look for opposite members through a grid of directions
// instead of comparing every pair, so a vertex shared by a huge fan stays
// near linear. Only unit directions (normalised, so their squared length is
// within sUnitSlack of 1) go into the grid: a float dot product of two of
// them reaches -1 only when their sum is shorter than sqrt(2 sUnitSlack +
// a few rounding steps), so each component of one lies within
// sDirectionSlack of the other's negative.
constexpr size_t sGridGroupSize = 16;
constexpr float sUnitSlack = 4e-6f;
constexpr float sDirectionSlack = 4e-3f;
constexpr int sGridCells = 250;

bool isUnit(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(dot(v, v) - 1.0f) <= sUnitSlack;
}

// Left as it was by normalise: its dot product with a unit or tiny vector is 0.
bool isTiny(const Vec3& v) { return !notZero(v); }

int gridCell(float component) { return std::clamp(int(std::floor((component + 1.0f) * 0.5f * sGridCells)), 0, sGridCells - 1); }

uint32_t gridKey(int x, int y, int z) { return uint32_t((x * sGridCells + y) * sGridCells + z); }

uint32_t gridKey(const Vec3& v) { return gridKey(gridCell(v.x), gridCell(v.y), gridCell(v.z)); }

class DirectionGrid
{
public:
    void add(const Vec3& direction, uint32_t member) { mEntries.push_back({gridKey(direction), member}); }
    void sort() { std::sort(mEntries.begin(), mEntries.end()); }

    // Every member whose direction may be opposite to the given one.
    void findOpposite(const Vec3& direction, std::vector<uint32_t>& out) const
    {
        const Vec3 o = (-1.0f) * direction;
        for (int x = gridCell(o.x - sDirectionSlack); x <= gridCell(o.x + sDirectionSlack); ++x)
            for (int y = gridCell(o.y - sDirectionSlack); y <= gridCell(o.y + sDirectionSlack); ++y)
                for (int z = gridCell(o.z - sDirectionSlack); z <= gridCell(o.z + sDirectionSlack); ++z)
                    appendCell(gridKey(x, y, z), out);
    }

private:
    struct Entry
    {
        uint32_t key, member;
        bool operator<(const Entry& o) const { return key != o.key ? key < o.key : member < o.member; }
    };

    void appendCell(uint32_t key, std::vector<uint32_t>& out) const
    {
        auto it = std::lower_bound(mEntries.begin(), mEntries.end(), Entry{key, 0});
        for (; it != mEntries.end() && it->key == key; ++it)
            out.push_back(it->member);
    }

    std::vector<Entry> mEntries;
};

// One triangle corner on the stack of a growing group, with the edge it
// crosses next: 0 the one leaving the corner, 1 the one arriving, 2 none.
struct SpreadStep
{
    uint32_t corner;
    int next;
};

class Generator
{
public:
    explicit Generator(const MikkTSpace::Context* context) : mContext(context) {}

    bool run()
    {
        if (!readCorners())
            return false;
        classifyTriangles();
        pairTriangles();
        buildGroups();
        mFrames.assign(mFaceCount * 3, Frame());
        for (const Group& group : mGroups)
            buildFrames(group);
        writeFrames();
        return true;
    }

private:
    // Step 1: corners equal in position, normal and texture coordinate (as
    // floats) are one vertex. With -0 made +0, float equality is equality of
    // bytes; a corner holding a NaN equals nothing and stays a vertex alone.
    bool readCorners()
    {
        const MikkTSpace::Interface& callbacks = *mContext->interface;
        const int faces = std::max(callbacks.getNumFaces(mContext), 0);
        for (int face = 0; face < faces; ++face)
            if (callbacks.getNumVerticesPerFace(mContext, face) != 3)
                return false;
        mFaceCount = size_t(faces);
        mCornerVertex.resize(mFaceCount * 3);
        VertexKeyTable table(8 * sizeof(float));
        std::vector<uint32_t> vertexOfKey;
        for (size_t corner = 0; corner < mCornerVertex.size(); ++corner) {
            const Vertex vertex = readCorner(corner);
            float key[8] = {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                            vertex.normal.y, vertex.normal.z, vertex.texCoord[0], vertex.texCoord[1]};
            bool nan = false;
            for (float& value : key) {
                nan = nan || std::isnan(value);
                value += 0.0f;
            }
            if (!nan) {
                const uint32_t number = table.findOrAdd(key);
                if (number < vertexOfKey.size()) {
                    mCornerVertex[corner] = vertexOfKey[number];
                    continue;
                }
                vertexOfKey.push_back(uint32_t(mVertices.size()));
            }
            mCornerVertex[corner] = uint32_t(mVertices.size());
            mVertices.push_back(vertex);
        }
        return true;
    }

    Vertex readCorner(size_t corner) const
    {
        const MikkTSpace::Interface& callbacks = *mContext->interface;
        const int face = int(corner / 3), index = int(corner % 3);
        float position[3] = {0.0f, 0.0f, 0.0f}, normal[3] = {0.0f, 0.0f, 0.0f};
        Vertex vertex;
        callbacks.getPosition(mContext, position, face, index);
        callbacks.getNormal(mContext, normal, face, index);
        callbacks.getTexCoord(mContext, vertex.texCoord, face, index);
        vertex.position = {position[0], position[1], position[2]};
        vertex.normal = {normal[0], normal[1], normal[2]};
        return vertex;
    }

    const Vertex& vertexAt(size_t corner) const { return mVertices[mCornerVertex[corner]]; }

    // Steps 2 and 3: degenerate triangles, then each other triangle's
    // texture-space directions, their magnitudes and its orientation.
    void classifyTriangles()
    {
        mTriangles.resize(mFaceCount);
        for (size_t t = 0; t < mFaceCount; ++t) {
            const Vertex& v0 = vertexAt(3 * t);
            const Vertex& v1 = vertexAt(3 * t + 1);
            const Vertex& v2 = vertexAt(3 * t + 2);
            Triangle& triangle = mTriangles[t];
            triangle.degenerate = v0.position == v1.position || v0.position == v2.position || v1.position == v2.position;
            if (!triangle.degenerate)
                classify(triangle, v0, v1, v2);
        }
    }

    static void classify(Triangle& triangle, const Vertex& v0, const Vertex& v1, const Vertex& v2)
    {
        const Vec3 d1 = v1.position - v0.position, d2 = v2.position - v0.position;
        const float a1 = v1.texCoord[0] - v0.texCoord[0], b1 = v1.texCoord[1] - v0.texCoord[1];
        const float a2 = v2.texCoord[0] - v0.texCoord[0], b2 = v2.texCoord[1] - v0.texCoord[1];
        const float area = a1 * b2 - b1 * a2;
        triangle.s = b2 * d1 - b1 * d2;
        triangle.t = a1 * d2 - a2 * d1;
        triangle.preserving = area > 0.0f;
        if (!notZero(area))
            return;
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        const float lengthS = length(triangle.s), lengthT = length(triangle.t);
        if (notZero(lengthS))
            triangle.s = (sign / lengthS) * triangle.s;
        if (notZero(lengthT))
            triangle.t = (sign / lengthT) * triangle.t;
        triangle.magS = lengthS / std::fabs(area);
        triangle.magT = lengthT / std::fabs(area);
        triangle.free = !(notZero(triangle.magS) && notZero(triangle.magT));
    }

    // Step 4: edge k of a triangle runs from corner k to corner k + 1.
    // Entries of one undirected edge, in triangle order, pair first come first
    // served with the earliest unpaired entry running the other way; the
    // unpaired entries waiting at any time all run one way.
    void pairTriangles()
    {
        mNeighbour.assign(mFaceCount * 3, -1);
        struct Edge
        {
            uint64_t key;
            uint32_t edge;
            bool forward;
            bool operator<(const Edge& o) const { return key != o.key ? key < o.key : edge < o.edge; }
        };
        std::vector<Edge> edges;
        for (size_t t = 0; t < mFaceCount; ++t) {
            if (mTriangles[t].degenerate)
                continue;
            for (size_t k = 0; k < 3; ++k) {
                const uint64_t from = mCornerVertex[3 * t + k], to = mCornerVertex[3 * t + (k + 1) % 3];
                edges.push_back({std::min(from, to) << 32 | std::max(from, to), uint32_t(3 * t + k), from < to});
            }
        }
        std::sort(edges.begin(), edges.end());
        std::vector<uint32_t> waiting;
        size_t head = 0;
        bool waitingForward = false;
        for (size_t i = 0; i < edges.size(); ++i) {
            if (i == 0 || edges[i].key != edges[i - 1].key) {
                waiting.clear();
                head = 0;
            }
            const Edge& edge = edges[i];
            if (head < waiting.size() && waitingForward != edge.forward) {
                const uint32_t partner = waiting[head++];
                mNeighbour[edge.edge] = int32_t(partner / 3);
                mNeighbour[partner] = int32_t(edge.edge / 3);
                continue;
            }
            if (head == waiting.size()) {
                waiting.clear();
                head = 0;
                waitingForward = edge.forward;
            }
            waiting.push_back(edge.edge);
        }
    }

    // Step 5: groups grow depth first from each ungrouped corner of each
    // triangle that is not free, across the edge leaving the corner and then
    // the one arriving at it. An explicit stack stands in for recursion, as a
    // vertex may be shared by millions of triangles.
    void buildGroups()
    {
        mCornerGroup.assign(mFaceCount * 3, -1);
        for (size_t t = 0; t < mFaceCount; ++t) {
            if (mTriangles[t].degenerate || mTriangles[t].free)
                continue;
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t corner = uint32_t(3 * t + c);
                if (mCornerGroup[corner] >= 0)
                    continue;
                Group group;
                group.vertex = mCornerVertex[corner];
                group.preserving = mTriangles[t].preserving;
                group.first = mMembers.size();
                mGroups.push_back(group);
                spread(mGroups.size() - 1, corner);
                mGroups.back().count = mMembers.size() - group.first;
            }
        }
    }

    void spread(size_t group, uint32_t start)
    {
        std::vector<SpreadStep>& stack = mStack;
        join(group, start);
        stack.assign(1, SpreadStep{start, 0});
        while (!stack.empty()) {
            SpreadStep& step = stack.back();
            if (step.next == 2) {
                stack.pop_back();
                continue;
            }
            const uint32_t corner = step.corner;
            const uint32_t edge = step.next == 0 ? corner : corner - corner % 3 + (corner + 2) % 3;
            ++step.next;
            const int32_t neighbour = mNeighbour[edge];
            const int32_t reached = neighbour < 0 ? -1 : joinAt(group, uint32_t(neighbour));
            if (reached < 0)
                continue;
            join(group, uint32_t(reached));
            stack.push_back(SpreadStep{uint32_t(reached), 0});
        }
    }

    void join(size_t group, uint32_t corner)
    {
        mCornerGroup[corner] = int32_t(group);
        mMembers.push_back(corner);
    }

    // The corner at which a reached triangle joins the group, or -1.
    int32_t joinAt(size_t group, uint32_t t)
    {
        const Group& g = mGroups[group];
        uint32_t corner = 3 * t;
        while (corner < 3 * t + 3 && mCornerVertex[corner] != g.vertex)
            ++corner;
        if (corner == 3 * t + 3 || mCornerGroup[corner] >= 0)
            return -1;
        Triangle& triangle = mTriangles[t];
        if (triangle.free && mCornerGroup[3 * t] < 0 && mCornerGroup[3 * t + 1] < 0 && mCornerGroup[3 * t + 2] < 0)
            triangle.preserving = g.preserving;
        return triangle.preserving == g.preserving ? int32_t(corner) : -1;
    }

    // Step 6: each member's frame is the angle-weighted average over the
    // members that do not point apart from it (free ones never do). Usually
    // that is the whole group, whose sum is made once.
    void buildFrames(const Group& group)
    {
        const Vec3& n = mVertices[group.vertex].normal;
        std::vector<Member>& members = mGroupMembers;
        members.clear();
        for (size_t i = 0; i < group.count; ++i)
            members.push_back(makeMember(n, mMembers[group.first + i]));
        std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.corner < b.corner; });

        FrameSum whole;
        for (const Member& m : members)
            if (!m.free)
                whole.add(m);
        const Frame wholeFrame = whole.finish(group.preserving);

        const bool useGrid = members.size() > sGridGroupSize;
        DirectionGrid gridS, gridT;
        std::vector<uint32_t> oddMembers;
        for (uint32_t i = 0; useGrid && i < members.size(); ++i)
            indexMember(members[i], i, gridS, gridT, oddMembers);
        gridS.sort();
        gridT.sort();

        std::vector<uint32_t> candidates;
        std::vector<uint8_t> excluded(members.size(), 0);
        for (uint32_t f = 0; f < members.size(); ++f) {
            const Member& member = members[f];
            candidates.clear();
            if (!member.free) {
                if (!useGrid || member.odd)
                    allMembers(members.size(), candidates);
                else
                    findCandidates(member, gridS, gridT, oddMembers, candidates);
            }
            bool anyExcluded = false;
            for (uint32_t c : candidates) {
                const bool apart = c != f && !members[c].free && pointApart(member, members[c]);
                excluded[c] = apart;
                anyExcluded = anyExcluded || apart;
            }
            mFrames[member.corner] = anyExcluded ? sumIncluded(members, excluded, group.preserving) : wholeFrame;
            for (uint32_t c : candidates)
                excluded[c] = 0;
        }
    }

    Member makeMember(const Vec3& n, uint32_t corner) const
    {
        const Triangle& triangle = mTriangles[corner / 3];
        const uint32_t base = corner - corner % 3;
        const Vec3& p = vertexAt(corner).position;
        const Vec3 next = projected(n, vertexAt(base + (corner + 1) % 3).position - p);
        const Vec3 previous = projected(n, vertexAt(base + (corner + 2) % 3).position - p);
        const float cosine = std::clamp(dot(next, previous), -1.0f, 1.0f);
        Member m;
        m.corner = corner;
        m.s = projected(n, triangle.s);
        m.t = projected(n, triangle.t);
        m.magS = triangle.magS;
        m.magT = triangle.magT;
        m.angle = float(std::acos(double(cosine)));
        m.free = triangle.free;
        m.odd = !((isUnit(m.s) || isTiny(m.s)) && (isUnit(m.t) || isTiny(m.t)));
        return m;
    }

    static void indexMember(const Member& m, uint32_t i, DirectionGrid& gridS, DirectionGrid& gridT,
                            std::vector<uint32_t>& oddMembers)
    {
        if (m.free)
            return;
        if (m.odd) {
            oddMembers.push_back(i);
            return;
        }
        if (isUnit(m.s))
            gridS.add(m.s, i);
        if (isUnit(m.t))
            gridT.add(m.t, i);
    }

    static void allMembers(size_t count, std::vector<uint32_t>& out)
    {
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(i);
    }

    static void findCandidates(const Member& m, const DirectionGrid& gridS, const DirectionGrid& gridT,
                               const std::vector<uint32_t>& oddMembers, std::vector<uint32_t>& out)
    {
        if (isUnit(m.s))
            gridS.findOpposite(m.s, out);
        if (isUnit(m.t))
            gridT.findOpposite(m.t, out);
        out.insert(out.end(), oddMembers.begin(), oddMembers.end());
    }

    static Frame sumIncluded(const std::vector<Member>& members, const std::vector<uint8_t>& excluded, bool preserving)
    {
        FrameSum sum;
        for (size_t i = 0; i < members.size(); ++i)
            if (!members[i].free && !excluded[i])
                sum.add(members[i]);
        return sum.finish(preserving);
    }

    // Steps 7 to 9: corners no group reached keep the default frame; corners
    // of degenerate triangles copy the first corner of a good triangle at
    // their vertex.
    void writeFrames()
    {
        std::vector<int64_t> firstGood(mVertices.size(), -1);
        for (size_t corner = 0; corner < mFaceCount * 3; ++corner)
            if (!mTriangles[corner / 3].degenerate && firstGood[mCornerVertex[corner]] < 0)
                firstGood[mCornerVertex[corner]] = int64_t(corner);
        const Frame unreached;
        for (size_t corner = 0; corner < mFaceCount * 3; ++corner) {
            const int64_t good = firstGood[mCornerVertex[corner]];
            const Frame& frame = !mTriangles[corner / 3].degenerate ? mFrames[corner]
                                 : good >= 0                        ? mFrames[size_t(good)]
                                                                    : unreached;
            const float tangent[3] = {frame.s.x, frame.s.y, frame.s.z};
            const float bitangent[3] = {frame.t.x, frame.t.y, frame.t.z};
            mContext->interface->setTSpace(mContext, tangent, bitangent, frame.magS, frame.magT, frame.preserving,
                                           int(corner / 3), int(corner % 3));
        }
    }

    const MikkTSpace::Context* mContext;
    size_t mFaceCount = 0;
    std::vector<uint32_t> mCornerVertex;
    std::vector<Vertex> mVertices;
    std::vector<Triangle> mTriangles;
    std::vector<int32_t> mNeighbour;
    std::vector<int32_t> mCornerGroup;
    std::vector<Group> mGroups;
    std::vector<uint32_t> mMembers;
    std::vector<Frame> mFrames;
    std::vector<Member> mGroupMembers;
    std::vector<SpreadStep> mStack;
};

} // namespace

bool MikkTSpace::genTangSpaceDefault(const Context* context)
{
    if (!context || !context->interface)
        return false;
    const Interface& callbacks = *context->interface;
    if (!callbacks.getNumFaces || !callbacks.getNumVerticesPerFace || !callbacks.getPosition || !callbacks.getNormal ||
        !callbacks.getTexCoord || !callbacks.setTSpace)
        return false;
    try {
        return Generator(context).run();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace vesk
