#include "support/CrashingModels.h"

#include <csignal>

namespace corvane_test {

namespace {

const char* const sGoodArray = "<float_array id=\"pos-array\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>";
const char* const sGoodList = "<p>0 1 2</p>";

// One triangle node, with the position array and the triangles' index lists
// as given.
std::string collada(const std::string& array, const std::string& lists)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<library_geometries><geometry id=\"tri\"><mesh>\n"
           "<source id=\"pos\">" + array + "\n"
           "<technique_common><accessor source=\"#pos-array\" count=\"3\" stride=\"3\"><param name=\"X\" "
           "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
           "</technique_common></source>\n"
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>" + lists +
           "</triangles>\n"
           "</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"n\" name=\"n\"><instance_geometry "
           "url=\"#tri\"/></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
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

} // namespace corvane_test
