#include "corvane/scene/import/OBJReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvane/platform/core/Log.h"
#include "corvane/scene/mesh/BlockArray.h"
#include "corvane/scene/mesh/FiniteMeshValues.h"
#include "corvane/scene/mesh/HashTable.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

namespace {

constexpr size_t sListBlock = 1048576;
// A group's own lists and tables start small and grow with what they hold:
// a file may name hundreds of thousands of groups with a face or two each,
// and they all live until the last line.
constexpr size_t sTableBuckets = 16;
// The fourth corner of a polygon, whose first two triangles may swap
// their diagonal once positions are known.
constexpr uint32_t sMark = 0x80000000u;
// Vertex numbers stay below the mark.
constexpr uint32_t sMaxVertices = sMark - 1;
constexpr int32_t sAbsent = -1;
constexpr int32_t sInvalid = -2;
const char* const sDefaultGroup = "mesh";
// Digits past these add nothing a float can hold.
constexpr int sMaxFractionDigits = 19;
constexpr int sMaxExponent = 400;
constexpr int64_t sIndexCeiling = int64_t(1) << 40;

// One mesh vertex: its position, texture coordinate and normal index,
// sAbsent when the corner names none.
struct ObjIndex
{
    int32_t position;
    int32_t texCoord;
    int32_t normal;
};

// A polygon edge by its smaller and larger vertex number.
struct WireEdge
{
    uint32_t low;
    uint32_t high;
};

struct Zilch
{
};

// Keys that follow each other in a file mostly differ by one in their
// first index with the same differences to the others: those land in
// neighbouring slots of a run of 16, so a lookup finds its neighbours' cache
// lines already loaded. Everything else (the other 28 bits of the first
// index, every other field) is mixed, so a fan corner or one position with
// many normals still spreads over the table.
constexpr unsigned sRunBits = 4;

uint64_t runHash(uint32_t first, uint64_t rest)
{
    return hashTableMix((uint64_t(first >> sRunBits) << 32) ^ rest) << sRunBits | (first & ((1u << sRunBits) - 1));
}

struct ObjIndexHash
{
    uint64_t operator()(const ObjIndex& key) const
    {
        const uint32_t p = uint32_t(key.position);
        return runHash(p, hashTableMix(uint64_t(uint32_t(key.texCoord) - p) << 32 | (uint32_t(key.normal) - p)));
    }
};

struct WireEdgeHash
{
    uint64_t operator()(const WireEdge& key) const { return runHash(key.low, key.high - key.low); }
};

// The polygon edges of a group, each once, by its smaller and larger
// vertex number. Most vertices start (as the smaller number) only a few
// edges: those sit in a row of four beside the vertex, found in one cache
// line without hashing; the further edges of a vertex that starts more go
// to a hash table, so a vertex shared by thousands of faces costs no long
// search.
class EdgeSet
{
public:
    // Whether the edge was new.
    bool add(uint32_t low, uint32_t high)
    {
        if (low >= mRows.size())
            mRows.resize(std::max({size_t(low) + 1, 2 * mRows.size(), sFirstRows}), sEmptyRow);
        for (uint32_t& slot : mRows[low]) {
            if (slot == high)
                return false;
            if (slot == sEmpty) {
                slot = high;
                return true;
            }
        }
        bool added = false;
        mMore.findOrAdd(WireEdge{low, high}, Zilch{}, added);
        return added;
    }

private:
    static constexpr uint32_t sEmpty = UINT32_MAX;
    // Enough for a polygon of four corners at once.
    static constexpr size_t sFirstRows = 4;
    static constexpr std::array<uint32_t, 4> sEmptyRow = {sEmpty, sEmpty, sEmpty, sEmpty};

    std::vector<std::array<uint32_t, 4>> mRows;
    HashTable<Zilch, WireEdge, sTableBuckets, WireEdgeHash> mMore;
};

struct Vec3
{
    float v[3];
};

bool finite(const Vec3& position)
{
    return std::isfinite(position.v[0]) && std::isfinite(position.v[1]) && std::isfinite(position.v[2]);
}

struct Vec2
{
    float v[2];
};

// The first vertex made from a position: in which group, with which
// texture coordinate and normal. Most positions make one vertex in one
// group, which is then found here without hashing; every other vertex goes
// to its group's table. No initialisers, so that a block of them costs
// nothing until it is filled.
struct FirstUse
{
    int32_t texCoord;
    int32_t normal;
    uint32_t group;
    uint32_t vertex;
};
constexpr uint32_t sUnclaimed = UINT32_MAX;

// Where the position of a vertex of the mesh being built stands: nowhere
// (its index names no position), set, or beyond the float range.
enum Place : uint8_t
{
    PLACE_NONE,
    PLACE_SET,
    PLACE_NOT_FINITE
};

struct ObjGroup
{
    std::string name;
    // Its place in the list of groups.
    uint32_t serial = 0;
    std::vector<uint32_t> triangles;
    std::vector<uint32_t> wireframe;
    // The key of each vertex, by vertex number.
    std::vector<ObjIndex> keys;
    // The vertices that are not their position's first use.
    HashTable<uint32_t, ObjIndex, sTableBuckets, ObjIndexHash> vertices;
    EdgeSet edges;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
unsigned hexValue(char c) { return isDigit(c) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10); }

const double sPowersOfTen[sMaxFractionDigits + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                     1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                     1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// Whether c would carry on a word or a number's figures.
bool isWordCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
// Whether a word (a number, an index) ends at c: the text between blanks is
// one number or none, so that "1.5.3" or "1-2" is never read as its start.
bool endsWord(char c) { return !c || isBlank(c); }

// The words exporters write for values that are not finite, in lower case,
// each with its value (before the sign): C's "inf", "infinity" and "nan",
// and, after "1.#", the older Windows forms ("1.#INF", "1.#IND",
// "1.#QNAN", "1.#SNAN"). A longer word comes before its beginning.
struct NonFiniteWord
{
    const char* word;
    float value;
};
const NonFiniteWord sWords[] = {{"infinity", HUGE_VALF}, {"inf", HUGE_VALF}, {"nan", NAN}};
const NonFiniteWord sWindowsWords[] = {{"inf", HUGE_VALF}, {"ind", NAN}, {"qnan", NAN}, {"snan", NAN}};

bool windowsForm(const char* p) { return p[0] == '1' && p[1] == '.' && p[2] == '#'; }

// The row whose word stands at p in any case, with p after it; null when
// none does.
template <size_t N>
const NonFiniteWord* spelled(const char*& p, const NonFiniteWord (&words)[N])
{
    for (const NonFiniteWord& row : words) {
        size_t k = 0;
        while (row.word[k] && (p[k] | 0x20) == row.word[k])
            ++k;
        if (!row.word[k]) {
            p += k;
            return &row;
        }
    }
    return nullptr;
}

// A word for a value that is not finite at p (after its sign), with what
// may follow it as printed: the parenthesised detail of a NaN ("nan(ind)")
// and the figures after a Windows form ("1.#INF00"). False when the text
// is no such word or runs on into any other text.
bool nonFinite(const char*& p, bool negative, float& value)
{
    const bool windows = windowsForm(p);
    if (windows)
        p += 3;
    const NonFiniteWord* row = windows ? spelled(p, sWindowsWords) : spelled(p, sWords);
    if (!row)
        return false;
    if (windows) {
        while (isDigit(*p))
            ++p;
    } else if (std::isnan(row->value) && *p == '(') {
        ++p;
        while (isWordCharacter(*p))
            ++p;
        if (*p++ != ')')
            return false;
    }
    value = negative ? -row->value : row->value;
    return endsWord(*p);
}

// The number that stands at p after blanks, leaving p after it: a '+' or
// '-', digits with an optional '.' and fraction digits and an optional 'e'
// or 'E' exponent, or a word for a value that is not finite (nonFinite). A
// number missing at the end of the line is 0; a sign alone is 0 too. False
// when other text stands there, or runs on from the number before a blank:
// reading on would give the numbers after it the wrong places. Long digit
// strings saturate instead of overflowing.
bool number(const char*& p, float& value)
{
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (isLetter(*p) || windowsForm(p))
        return nonFinite(p, negative, value);
    if (!isDigit(*p) && *p != '.') {
        value = negative ? -0.0f : 0.0f;
        return endsWord(*p);
    }
    double integer = 0.0;
    for (; isDigit(*p); ++p)
        integer = integer * 10.0 + (*p - '0');
    double fraction = 0.0;
    int fractionDigits = 0;
    if (*p == '.')
        for (++p; isDigit(*p); ++p)
            if (fractionDigits < sMaxFractionDigits) {
                fraction = fraction * 10.0 + (*p - '0');
                ++fractionDigits;
            }
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const int exponentSign = *p == '-' ? -1 : 1;
        if (*p == '+' || *p == '-')
            ++p;
        for (; isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), sMaxExponent);
        exponent *= exponentSign;
    }
    double result = (negative ? -1.0 : 1.0) * (integer + fraction / sPowersOfTen[fractionDigits]);
    if (exponent != 0 && result != 0.0 && std::isfinite(result))
        result *= std::pow(10.0, exponent);
    value = static_cast<float>(result);
    return endsWord(*p);
}

// The first `count` numbers from p on (the words after them are not read).
bool numbers(const char* p, float* values, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        if (!number(p, values[i]))
            return false;
    return true;
}

// An optional '-' and digits from p on; false when there are no digits.
// The magnitude saturates far beyond any list.
bool rawIndex(const char*& p, int64_t& value)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (!isDigit(*p))
        return false;
    int64_t magnitude = 0;
    for (; isDigit(*p); ++p)
        magnitude = std::min(magnitude * 10 + (*p - '0'), sIndexCeiling);
    value = negative ? -magnitude : magnitude;
    return true;
}

// A positive index as its entry (checked against the list after the last
// line, so forward references work), a negative one counted back from the
// list's length now; 0, a count back past the start and anything beyond 32
// bits are sInvalid.
int32_t resolve(int64_t raw, uint64_t length)
{
    const int64_t entry = raw > 0 ? raw - 1 : int64_t(length) + raw;
    return raw == 0 || entry < 0 || entry > INT32_MAX ? sInvalid : int32_t(entry);
}

// Whether the first `held` bytes of a line already decide everything that
// the line adds: a line of a kind that is ignored, a comment that is no
// colour list or whose colours have ended, or a line holding a NUL, where
// every kind stops reading.
bool lineDecided(const char* text, size_t held)
{
    if (std::memchr(text, '\0', held) || !std::memchr("#vfgo", text[0], 5))
        return true;
    if (text[0] != '#')
        return false;
    const char* end = text + held;
    return std::strncmp(text, "#MRGB", 5) != 0 || std::find_if_not(text + 6, end, isHex) != end;
}

} // namespace

class OBJReader::Parser
{
public:
    Parser(int tangentMethod, bool frames) : mTangentMethod(tangentMethod), mFrames(frames)
    {
        mCurrent = group(sDefaultGroup);
    }

    // False at the first line that is damaged (lineNumber names it).
    bool read(Stream& stream);
    void finish(std::vector<NamedMesh>& out);
    uint64_t lineNumber() const { return mLineNumber; }

private:
    bool line(char* text);
    void colours(const char* p);
    bool vertex(const char* text);
    bool face(const char* p);
    void switchGroup(char* text);
    bool corner(const char*& p, ObjIndex& key);
    uint32_t vertexNumber(const ObjIndex& key);
    void edge(uint32_t from, uint32_t to);
    ObjGroup* group(const std::string& name);
    SmartReference<Mesh> build(ObjGroup& group, uint64_t& trianglesLeftOut);
    void fill(ObjGroup& group, Mesh& mesh, bool& normalsFound);
    uint64_t settleTriangles(Mesh& mesh) const;

    int mTangentMethod;
    bool mFrames;
    // Of the line being read, counting from 1.
    uint64_t mLineNumber = 1;
    BlockArray<Vec3, sListBlock> mPositions;
    // One per position.
    BlockArray<FirstUse, sListBlock> mFirstUses;
    BlockArray<uint32_t, sListBlock> mColours;
    BlockArray<Vec3, sListBlock> mNormals;
    BlockArray<Vec2, sListBlock> mTexCoords;
    std::vector<std::unique_ptr<ObjGroup>> mGroups;
    std::unordered_map<std::string, ObjGroup*> mGroupsByName;
    ObjGroup* mCurrent = nullptr;
    std::vector<ObjIndex> mCorners;
    std::vector<uint32_t> mCornerVertices;
    // Per vertex of the mesh being built: where its position stands.
    std::vector<Place> mPlaced;
};

// Lines end at LF; the rest of the buffer moves to the front and is topped
// up from the stream when no LF is left. A line that fills the buffer
// doubles it while its end can still change what it adds, so a line of any
// length is read whole up to the mesh limit: a longer line could only make
// a mesh beyond it, and is passed over up to its LF with a log line. A line
// that the buffer's bytes already decide is handled as those bytes, and the
// rest up to its LF is passed over, so a file of zeros or binary bytes
// costs one pass through the one buffer. The last line needs no LF.
bool OBJReader::Parser::read(Stream& stream)
{
    const size_t maxLine = size_t(std::max<uint64_t>(MeshLimits::getMaxBytes(), sBufferBytes));
    std::vector<char> buffer(sBufferBytes + 1);
    size_t begin = 0, end = 0, scanned = 0;
    bool skipping = false, ended = false;
    for (;;) {
        char* data = buffer.data();
        char* lf = static_cast<char*>(std::memchr(data + scanned, '\n', end - scanned));
        if (lf) {
            *lf = '\0';
            if (!skipping && !line(data + begin))
                return false;
            ++mLineNumber;
            skipping = false;
            begin = size_t(lf - data) + 1;
            scanned = begin;
            continue;
        }
        if (ended)
            return true;
        std::memmove(data, data + begin, end - begin);
        end -= begin;
        begin = 0;
        scanned = end;
        const size_t capacity = buffer.size() - 1;
        if (end == capacity && !skipping) {
            if (lineDecided(data, end)) {
                data[end] = '\0';
                if (!line(data))
                    return false;
                skipping = true;
            } else if (capacity < maxLine) {
                buffer.resize(std::min(2 * capacity, maxLine) + 1);
            } else {
                Log::error("obj line longer than %llu MiB passed over", static_cast<unsigned long long>(maxLine >> 20));
                skipping = true;
            }
        }
        if (skipping)
            end = scanned = 0;
        const int64_t got = stream.read(buffer.data() + end, int64_t(buffer.size() - 1 - end));
        end += size_t(got > 0 ? got : 0);
        if (got <= 0) {
            ended = true;
            buffer[end++] = '\n';
        }
    }
}

bool OBJReader::Parser::line(char* text)
{
    switch (text[0]) {
    case '#':
        if (std::strncmp(text, "#MRGB", 5) == 0 && text[5] != '\0')
            colours(text + 6);
        break;
    case 'v':
        return vertex(text);
    case 'f':
        return face(text + 1);
    case 'g':
    case 'o':
        switchGroup(text);
        break;
    default:
        break;
    }
    return true;
}

// Groups of eight hexadecimal digits back to back; the first other
// character ends the line and drops an unfinished group.
void OBJReader::Parser::colours(const char* p)
{
    for (;;) {
        uint32_t colour = 0;
        for (int digit = 0; digit < 8; ++digit, ++p) {
            if (!isHex(*p))
                return;
            colour = colour << 4 | hexValue(*p);
        }
        mColours.push_back(colour);
    }
}

// "vn" and "vt" lines; any other 'v' line whose second character is a
// letter ("vp" parameter-space vertices) is no position. False when text
// stands where one of the line's numbers should.
bool OBJReader::Parser::vertex(const char* text)
{
    const char kind = text[1];
    if (kind == 'n') {
        Vec3 normal;
        if (!numbers(text + 2, normal.v, 3))
            return false;
        mNormals.push_back(normal);
    } else if (kind == 't') {
        Vec2 texCoord;
        if (!numbers(text + 2, texCoord.v, 2))
            return false;
        mTexCoords.push_back(texCoord);
    } else if (!isLetter(kind)) {
        Vec3 position;
        if (!numbers(text + 1, position.v, 3))
            return false;
        mPositions.push_back(position);
        mFirstUses.push_back(FirstUse{sAbsent, sAbsent, sUnclaimed, 0});
    }
    return true;
}

// position[/texcoord[/normal]] or position//normal. A texture coordinate or
// normal index that cannot name an entry counts as absent; false when the
// position index cannot.
bool OBJReader::Parser::corner(const char*& p, ObjIndex& key)
{
    int64_t raw = 0;
    const bool hasPosition = rawIndex(p, raw);
    key.position = hasPosition ? resolve(raw, mPositions.size()) : sInvalid;
    key.texCoord = sAbsent;
    key.normal = sAbsent;
    if (*p == '/') {
        ++p;
        if (*p != '/' && rawIndex(p, raw))
            key.texCoord = resolve(raw, mTexCoords.size());
        if (*p == '/') {
            ++p;
            if (rawIndex(p, raw))
                key.normal = resolve(raw, mNormals.size());
        }
    }
    key.texCoord = std::max(key.texCoord, sAbsent);
    key.normal = std::max(key.normal, sAbsent);
    return key.position != sInvalid;
}

// Corners until the first text that is no index; a face with a corner
// whose position cannot exist, or with fewer than three corners, adds
// nothing. False when a corner runs on into other text ("3x", "1/2.5"):
// the line is damaged.
bool OBJReader::Parser::face(const char* p)
{
    while (*p && !isDigit(*p) && *p != '-')
        ++p;
    mCorners.clear();
    bool valid = true;
    while (isDigit(*p) || *p == '-') {
        ObjIndex key;
        valid = corner(p, key) && valid;
        if (!endsWord(*p))
            return false;
        while (isBlank(*p))
            ++p;
        mCorners.push_back(key);
    }
    if (!valid || mCorners.size() < 3 || mCorners.size() > sMaxVertices - mCurrent->keys.size())
        return true;
    mCornerVertices.clear();
    for (const ObjIndex& key : mCorners)
        mCornerVertices.push_back(vertexNumber(key));
    const uint32_t* v = mCornerVertices.data();
    for (size_t k = 2; k < mCornerVertices.size(); ++k) {
        mCurrent->triangles.push_back(v[0]);
        mCurrent->triangles.push_back(v[k - 1]);
        mCurrent->triangles.push_back(k == 3 ? v[k] | sMark : v[k]);
    }
    for (size_t k = 1; k < mCornerVertices.size(); ++k)
        edge(v[k - 1], v[k]);
    edge(v[mCornerVertices.size() - 1], v[0]);
    return true;
}

// The position's first use when it is this vertex, else the group's table;
// a new vertex takes the next number.
uint32_t OBJReader::Parser::vertexNumber(const ObjIndex& key)
{
    const uint32_t next = uint32_t(mCurrent->keys.size());
    const uint64_t position = uint64_t(key.position);
    if (position < mFirstUses.size()) {
        FirstUse& first = mFirstUses[position];
        if (first.group == sUnclaimed) {
            // A face before the position's line may have made it already.
            if (const uint32_t* known = mCurrent->vertices.get(key))
                return *known;
            first = FirstUse{key.texCoord, key.normal, mCurrent->serial, next};
            mCurrent->keys.push_back(key);
            return next;
        }
        if (first.group == mCurrent->serial && first.texCoord == key.texCoord && first.normal == key.normal)
            return first.vertex;
    }
    bool added = false;
    const uint32_t number = mCurrent->vertices.findOrAdd(key, next, added);
    if (added)
        mCurrent->keys.push_back(key);
    return number;
}

// Listed once per group, in walking order.
void OBJReader::Parser::edge(uint32_t from, uint32_t to)
{
    if (!mCurrent->edges.add(std::min(from, to), std::max(from, to)))
        return;
    mCurrent->wireframe.push_back(from);
    mCurrent->wireframe.push_back(to);
}

// The rest of the line from its third character, without trailing blanks;
// a line with no name selects the first group.
void OBJReader::Parser::switchGroup(char* text)
{
    char* name = text[1] ? text + 2 : text + 1;
    size_t length = std::strlen(name);
    while (length && std::strchr(" \t\r\n", name[length - 1]))
        --length;
    mCurrent = group(length ? std::string(name, length) : std::string(sDefaultGroup));
}

// One search of the names for both finding and adding: a file may name
// hundreds of thousands of groups.
ObjGroup* OBJReader::Parser::group(const std::string& name)
{
    const auto [at, added] = mGroupsByName.try_emplace(name, nullptr);
    if (!added)
        return at->second;
    mGroups.emplace_back(new ObjGroup);
    mGroups.back()->name = name;
    mGroups.back()->serial = uint32_t(mGroups.size() - 1);
    at->second = mGroups.back().get();
    return at->second;
}

void OBJReader::Parser::finish(std::vector<NamedMesh>& out)
{
    out.reserve(mGroups.size());
    for (const std::unique_ptr<ObjGroup>& group : mGroups) {
        if (group->triangles.empty())
            continue;
        uint64_t trianglesLeftOut = 0;
        SmartReference<Mesh> mesh = build(*group, trianglesLeftOut);
        // A group over the mesh limit (logged) or left without a face goes;
        // memory that runs out for its frame fails the whole read.
        if (mesh && mFrames)
            mesh = TangentGenerator::generateForImport(mTangentMethod, mesh);
        if (!mesh) {
            FiniteMeshValues::tell(group->name.c_str(), 0, trianglesLeftOut);
            continue;
        }
        NamedMesh named;
        named.name = group->name;
        named.mesh = mesh;
        named.tangentMethod = mTangentMethod;
        named.trianglesLeftOut = trianglesLeftOut;
        out.push_back(std::move(named));
        // The group's working lists are no longer needed.
        *group = ObjGroup();
    }
}

SmartReference<Mesh> OBJReader::Parser::build(ObjGroup& group, uint64_t& trianglesLeftOut)
{
    const bool coloured = !mColours.empty() && mColours.size() == mPositions.size();
    const MeshDesc desc{uint32_t(group.triangles.size()), uint32_t(group.keys.size()),
                        uint32_t(group.wireframe.size())};
    if (group.triangles.size() > UINT32_MAX || group.wireframe.size() > UINT32_MAX ||
        !MeshLimits::check(desc, coloured ? 12 : 8))
        return SmartReference<Mesh>();
    SmartReference<Mesh> mesh = new Mesh(desc);
    if (mesh->mIndexCount != desc.indexCount || mesh->mWireframeIndexCount != desc.wireframeIndexCount ||
        !mesh->clearAttrib(Mesh::ATTRIB_POSITION, 3) || (coloured && !mesh->clearAttrib(Mesh::ATTRIB_COLOR, 4)) ||
        !mesh->clearAttrib(Mesh::ATTRIB_TEXCOORD0, 2) || !mesh->clearAttrib(Mesh::ATTRIB_NORMAL, 3))
        throw std::bad_alloc();
    std::copy(group.triangles.begin(), group.triangles.end(), mesh->mIndices.get());
    std::copy(group.wireframe.begin(), group.wireframe.end(), mesh->mWireframeIndices.get());
    bool normalsFound = false;
    fill(group, *mesh, normalsFound);
    trianglesLeftOut = settleTriangles(*mesh);
    if (!normalsFound)
        MeshEditor::generateNormals(mesh);
    return mesh;
}

// Each vertex from the lists its key names. A vertex whose position is not
// in the list or not finite (a number beyond the float range, or a word for
// such a value) stays at the origin and unplaced, and settleTriangles drops
// every triangle and edge that reaches it.
void OBJReader::Parser::fill(ObjGroup& group, Mesh& mesh, bool& normalsFound)
{
    float* positions = mesh.mAttribs[Mesh::ATTRIB_POSITION].get();
    float* colours = mesh.mAttribs[Mesh::ATTRIB_COLOR].get();
    float* texCoords = mesh.mAttribs[Mesh::ATTRIB_TEXCOORD0].get();
    float* normals = mesh.mAttribs[Mesh::ATTRIB_NORMAL].get();
    mPlaced.assign(mesh.mVertexCount, PLACE_NONE);
    for (uint32_t vertex = 0; vertex < mesh.mVertexCount; ++vertex) {
        const ObjIndex& key = group.keys[vertex];
        const uint64_t position = uint64_t(key.position);
        if (position >= mPositions.size())
            continue;
        if (!finite(mPositions[position])) {
            mPlaced[vertex] = PLACE_NOT_FINITE;
            continue;
        }
        mPlaced[vertex] = PLACE_SET;
        std::memcpy(positions + 3 * size_t(vertex), mPositions[position].v, sizeof(Vec3));
        if (colours) {
            const uint32_t colour = mColours[position];
            const unsigned shifts[4] = {16, 8, 0, 24};
            for (unsigned c = 0; c < 4; ++c)
                colours[4 * size_t(vertex) + c] = float((colour >> shifts[c]) & 0xff) / 255.0f;
        }
        if (key.texCoord != sAbsent && uint64_t(key.texCoord) < mTexCoords.size())
            std::memcpy(texCoords + 2 * size_t(vertex), mTexCoords[uint64_t(key.texCoord)].v, sizeof(Vec2));
        if (key.normal != sAbsent && uint64_t(key.normal) < mNormals.size()) {
            std::memcpy(normals + 3 * size_t(vertex), mNormals[uint64_t(key.normal)].v, sizeof(Vec3));
            normalsFound = true;
        }
    }
}

// Drops the triangles and edges of vertices without a position, clears
// every mark, and turns each marked quad onto its shorter diagonal: when
// a-c is longer than 0.99 times b-d, (a, b, c) (a, c, d) become (a, b, d)
// (b, c, d). Returns the count of triangles dropped for a position that is
// not finite.
uint64_t OBJReader::Parser::settleTriangles(Mesh& mesh) const
{
    const float* positions = mesh.mAttribs[Mesh::ATTRIB_POSITION].get();
    auto placed = [this](uint32_t v) { return mPlaced[v] == PLACE_SET; };
    auto notFinite = [this](uint32_t v) { return mPlaced[v] == PLACE_NOT_FINITE; };
    auto distance2 = [positions](uint32_t a, uint32_t b) {
        float sum = 0.0f;
        for (unsigned i = 0; i < 3; ++i) {
            const float d = positions[3 * size_t(a) + i] - positions[3 * size_t(b) + i];
            sum += d * d;
        }
        return sum;
    };
    uint32_t* indices = mesh.mIndices.get();
    uint32_t kept = 0;
    uint64_t leftOut = 0;
    bool previousKept = false;
    for (uint32_t t = 0; t + 3 <= mesh.mIndexCount; t += 3) {
        const bool marked = (indices[t + 2] & sMark) != 0;
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2] & ~sMark;
        const bool keep = placed(a) && placed(b) && placed(c);
        if (keep) {
            uint32_t* out = indices + kept;
            out[0] = a;
            out[1] = b;
            out[2] = c;
            // This is (a, c, d) of a quad whose (a, b, c) came just before.
            if (marked && previousKept && kept >= 3) {
                const uint32_t qa = out[-3], qb = out[-2], qc = out[-1], qd = c;
                if (distance2(qa, qc) > 0.99f * distance2(qb, qd)) {
                    const uint32_t flipped[6] = {qa, qb, qd, qb, qc, qd};
                    std::memcpy(out - 3, flipped, sizeof(flipped));
                }
            }
            kept += 3;
        } else if (notFinite(a) || notFinite(b) || notFinite(c)) {
            ++leftOut;
        }
        previousKept = keep;
    }
    mesh.mIndexCount = kept;
    uint32_t* lines = mesh.mWireframeIndices.get();
    uint32_t keptLines = 0;
    for (uint32_t i = 0; i + 2 <= mesh.mWireframeIndexCount; i += 2)
        if (placed(lines[i]) && placed(lines[i + 1])) {
            lines[keptLines++] = lines[i];
            lines[keptLines++] = lines[i + 1];
        }
    mesh.mWireframeIndexCount = keptLines;
    return leftOut;
}

bool OBJReader::read(Stream& stream, int tangentMethod, std::vector<NamedMesh>& out, ImportFailure* refusal)
{
    return readWith(stream, tangentMethod, true, out, refusal);
}

bool OBJReader::readMeshes(Stream& stream, std::vector<NamedMesh>& out)
{
    return readWith(stream, TangentGenerator::TANGENT_METHOD_BUILTIN, false, out, nullptr);
}

bool OBJReader::readWith(Stream& stream, int tangentMethod, bool frames, std::vector<NamedMesh>& out,
                         ImportFailure* refusal)
{
    out.clear();
    ImportFailure why;
    try {
        Parser parser(tangentMethod, frames);
        if (parser.read(stream)) {
            parser.finish(out);
            return true;
        }
        const uint64_t line = parser.lineNumber();
        Log::error("cannot read obj file, line %llu is damaged: text stands where a number should",
                   static_cast<unsigned long long>(line));
        // A line beyond the failure's reach is named in the log alone.
        why = ImportFailure{ImportFailure::REASON_DAMAGED_LINE, int(std::min<uint64_t>(line, INT_MAX))};
    } catch (const std::bad_alloc&) {
        Log::error("cannot read obj file, out of memory");
        out.clear();
        why = ImportFailure{ImportFailure::REASON_MEMORY};
    }
    if (refusal)
        *refusal = why;
    return false;
}

} // namespace vesk
