/*
 * Builds COLLADA and FBX ASCII texts for import tests by splicing strings into fixed templates.
 * The private collada builder puts a position array, index lists, a triangle count and node
 * transforms into one document. fbxLidAndBody joins two fbxTriangle meshes and varies only the
 * body's UVs. crashingModels pairs malformed COLLADA texts with the signal and the reason each is
 * expected to give. The other public functions return valid or nearly valid files built from the
 * same pieces.
 */
#include "support/CrashingModels.h"

#include <csignal>

namespace corvane_test {

namespace {

// Nine floats make three vertices of three coordinates, which matches the declared count 9 and the
// accessor's count 3 with stride 3.
const char* const sGoodArray = "<float_array id=\"pos-array\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>";
// The three indices of one triangle, which matches the default triangle count "1".
const char* const sGoodList = "<p>0 1 2</p>";

// A triangle list in a node "n" inside a node "outer", with the position
// array, the triangles' count and index lists and the nodes' transform
// elements as given.
std::string collada(const std::string& array, const std::string& lists, const std::string& triangles = "1",
                    const ColladaNodes& nodes = {})
{
    // The accessor's count 3 and stride 3 never change, so callers vary only the array, the lists,
    // the triangle count and the transforms. Empty nodes give the two nodes no transform.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<library_geometries><geometry id=\"tri\"><mesh>\n"
           "<source id=\"pos\">" + array + "\n"
           "<technique_common><accessor source=\"#pos-array\" count=\"3\" stride=\"3\"><param name=\"X\" "
           "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
           "</technique_common></source>\n"
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
           "<triangles count=\"" + triangles + "\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>" +
           lists + "</triangles>\n"
           "</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"outer\" name=\"outer\">" + nodes.outer +
           "<node id=\"n\" name=\"n\">" + nodes.inner + "<instance_geometry url=\"#tri\"/></node></node>"
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

std::string positionArray(const std::string& count, const std::string& values)
{
    return "<float_array id=\"pos-array\" count=\"" + count + "\">" + values + "</float_array>";
}

// One triangle mesh at the height given, as a geometry and a model object,
// its UVs counted and mapped as given.
std::string fbxTriangle(int id, const std::string& name, const std::string& uvCount,
                        const std::string& uvMapping = "ByPolygonVertex")
{
    // The id is used twice. It is the z of all three vertices, so the meshes lie at different
    // heights. It is also the last digit of the geometry id 10<id> and the model id 20<id>. With
    // id 1, the body has z 1, geometry 101 and model 201.
    const std::string z = std::to_string(id);
    return "\tGeometry: 10" + z + ", \"Geometry::" + name + "\", \"Mesh\" {\n"
           "\t\tVertices: *9 {\n\t\t\ta: 0,0," + z + ",1,0," + z + ",0,1," + z + "\n\t\t}\n"
           "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n"
           "\t\tGeometryVersion: 124\n"
           "\t\tLayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"UVMap\"\n"
           "\t\t\tMappingInformationType: \"" + uvMapping + "\"\n\t\t\tReferenceInformationType: \"Direct\"\n"
           "\t\t\tUV: *" + uvCount + " {\n\t\t\t\ta: 0,0,1,0,0,1\n\t\t\t}\n\t\t}\n"
           "\t\tLayer: 0 {\n\t\t\tVersion: 100\n\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n"
           "\t\t\t\tTypedIndex: 0\n\t\t\t}\n\t\t}\n\t}\n"
           "\tModel: 20" + z + ", \"Model::" + name + "\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n";
}

// The lid and the body, the body's UVs counted and mapped as given.
std::string fbxLidAndBody(const std::string& bodyCount, const std::string& bodyMapping)
{
    // The connections link each geometry to its model (100 to 200, 101 to 201) and each model to
    // the root 0. The lid always keeps its true UV count "6" and the ByPolygonVertex mapping.
    return "; FBX 7.4.0 project file\n"
           "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
           "GlobalSettings:  {\n\tVersion: 1000\n}\n"
           "Objects:  {\n" + fbxTriangle(0, "lid", "6") + fbxTriangle(1, "body", bodyCount, bodyMapping) + "}\n"
           "Connections:  {\n\tC: \"OO\",100,200\n\tC: \"OO\",200,0\n\tC: \"OO\",101,201\n\tC: \"OO\",201,0\n}\n";
}

} // namespace

std::vector<CrashingModel> crashingModels()
{
    return {
        {"two-lists.dae", collada(sGoodArray, "<p>0 1 2</p><p>0 1 2</p>"), SIGABRT, "the reader stopped: SIGABRT"},
        {"no-list.dae", collada(sGoodArray, ""), SIGABRT, "the reader stopped: SIGABRT"},
        {"empty-array.dae", collada("<float_array id=\"pos-array\" count=\"0\"></float_array>", sGoodList), SIGSEGV, "the reader stopped: SIGSEGV"},
        {"counted-empty.dae", collada("<float_array id=\"pos-array\" count=\"0\">0 0 0 1 0 0 0 1 0</float_array>", sGoodList),
         SIGSEGV, "the reader stopped: SIGSEGV"},
        {"self-closed.dae", collada("<float_array id=\"pos-array\" count=\"0\"/>", sGoodList), SIGSEGV, "the reader stopped: SIGSEGV"},
    };
}

std::string colladaTriangle()
{
    return collada(sGoodArray, sGoodList);
}

std::string colladaTriangle(const ColladaNodes& nodes, const std::string& positions, const std::string& count)
{
    return collada(positionArray(count, positions), sGoodList, "1", nodes);
}

std::string colladaTriangles(size_t triangles)
{
    std::string list = "<p>";
    // Each "0 1 2 " is six bytes, plus seven for "<p>" and "</p>" and one spare. For 1000
    // triangles this reserves 6008 bytes.
    list.reserve(6 * triangles + 8);
    for (size_t t = 0; t < triangles; ++t)
        list += "0 1 2 ";
    list += "</p>";
    // The declared count equals the number of repeats written, so the file stays consistent at any
    // size.
    return collada(sGoodArray, list, std::to_string(triangles));
}

std::string fbxWithUVCount(const std::string& bodyCount)
{
    // Only the body's count varies; its mapping stays at its true value.
    return fbxLidAndBody(bodyCount, "ByPolygonVertex");
}

std::string fbxWithUVMapping(const std::string& bodyMapping)
{
    // Only the body's mapping varies; its count stays at its true value of 6.
    return fbxLidAndBody("6", bodyMapping);
}

} // namespace corvane_test
