/*
 * Checks, for each texture field with a new-map handler, that loading a map through the material
 * text sets its paired scalar to full strength. Each case builds a material from the default text
 * plus one subroutine block and reads the scalar back with writeValue. Field lines apply in order,
 * so a scalar line after the map line wins. A "nil" map, or one that fails to load, leaves the
 * scalar at its text value.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/material/fields/MatField.h"
#include "corvane/platform/core/StringParse.h"
#include "material/MaterialGL.h"

using vesk::MaterialResource;

namespace {

class NewMapHandlersGL : public corvane_test::MaterialGL
{
};

// Every texture field whose handler gives its scalar full strength.
struct NewMapHandler
{
    // slot finds the subroutine that header selects; scalar and map name the paired fields, and
    // the skin subroutine has three such pairs.
    vesk::MaterialSubroutineSlot slot;
    const char* header;
    const char* scalar;
    const char* map;
};

const NewMapHandler sHandlers[] = {
    {vesk::SLOT_MICROSURFACE, "@Sub SRMicrosurface = SRMicrosurfaceGlossMap", "Gloss", "Gloss Map"},
    {vesk::SLOT_DIFFUSION, "@Sub SRDiffusion = SRDiffusionMicrofiber", "Fuzz", "Fuzz Map"},
    {vesk::SLOT_DIFFUSION, "@Sub SRDiffusion = SRDiffusionSkin", "Subdermis Scatter", "Subdermis Map"},
    {vesk::SLOT_DIFFUSION, "@Sub SRDiffusion = SRDiffusionSkin", "Translucency", "Translucency Map"},
    {vesk::SLOT_DIFFUSION, "@Sub SRDiffusion = SRDiffusionSkin", "Fuzz", "Fuzz Map"},
    {vesk::SLOT_REFLECTIVITY, "@Sub SRReflectivity = SRReflectivitySpecularMap", "Intensity", "Specular Map"},
    {vesk::SLOT_REFLECTIVITY, "@Sub SRReflectivity = SRReflectivityMetalnessMap", "Metalness", "Metalness Map"},
};

// The scalar's value as the material text would print it.
std::string scalarOf(const MaterialResource& material, const NewMapHandler& handler)
{
    vesk::StringParse out;
    material.getSubroutine(handler.slot)->getField(handler.scalar)->writeValue(out);
    return out.str();
}

} // namespace

TEST_F(NewMapHandlersGL, ANewMapSetsItsScalarToOneALaterLineWinsAndNilChangesNothing)
{
    for (const NewMapHandler& handler : sHandlers) {
        // The scalar is written as 0.25, so a value of 1 shows the handler fired.
        const std::string scalar = std::string("    ") + handler.scalar + " = 0.25\n";
        const std::string map = std::string("    ") + handler.map + " = ";
        const struct { std::string fields; const char* value; } cases[] = {
            {scalar + map + "bumps.tga\n", "1"},
            // The text's own value follows its map line.
            {map + "bumps.tga\n" + scalar, "0.25"},
            // Clearing, or a map that does not load, fires nothing.
            {scalar + map + "nil\n", "0.25"},
            {scalar + map + "missing.tga\n", "0.25"},
        };
        for (const auto& c : cases) {
            MaterialResource material;
            // The default material text, then the "@Sub" header line, the field lines and "@End"
            // close the block.
            material.fromString((std::string(MaterialResource::sDefaultText) + handler.header + "\n" + c.fields +
                                 "@End\n")
                                    .c_str());
            EXPECT_EQ(scalarOf(material, handler), c.value) << handler.header << "\n" << c.fields;
        }
    }
}
