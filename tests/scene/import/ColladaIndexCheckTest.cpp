#include <gtest/gtest.h>

#include "corvane/scene/import/ColladaIndexCheck.h"

#include <string>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

struct Case
{
    std::string text;
    bool accepted;
};

// Each document, between before and after, checked: a log line exactly when
// it is refused, and the stream back at its start when it is accepted.
void expectVerdicts(const std::vector<Case>& cases, const std::string& before = "", const std::string& after = "")
{
    for (const Case& c : cases) {
        const std::string text = before + c.text + after;
        MemoryReadStream stream(text.data(), int64_t(text.size()));
        stream.setPosition(int64_t(text.size() / 2));
        corvane_test::LogRecorder log;
        const std::string shown = c.text.substr(0, 60);
        EXPECT_EQ(ColladaIndexCheck::check(stream), c.accepted) << shown;
        EXPECT_EQ(log.lines().empty(), c.accepted) << shown;
        if (c.accepted) {
            EXPECT_EQ(stream.getPosition(), 0) << shown;
        }
    }
}

// Index lists as the import library reads them: number by number, passing
// only blanks between them, wherever a <p> element stands.
TEST(ColladaIndexCheck, IndexListsHoldOnlyNumbersAndBlanks)
{
    expectVerdicts({
        {"<triangles count=\"1\"><p>0 1 2</p></triangles>", true},
        {"<p>\n\t+0 -1\r\n2 </p>", true},
        {"<p/><p />", true},
        {"<p class=\"a\">0 1 2</p  >", true},
        {"<param name=\"1=25\"/><ph>x</ph><pre>1.5</pre><c:p>1=25</c:p>", true},
        {"<p>0 1=25 2</p>", false},
        {"<p>0 1.5 2</p>", false},
        {"<p>0,1,2</p>", false},
        {"<p>0 1 2&#61;</p>", false},
        {"<p id=\"x\">0 1 x2</p>", false},
        {"<p>0 1 <!-- 2 --></p>", false},
        {"<p>0 1 <q/>2=</p>", false},
        {"<p>0 1 2", true},
        // A section's text is list text.
        {"<p><![CDATA[0 1 2]]></p>", true},
        {"<p>0 <![CDATA[1\n]]> 2<![CDATA[]]></p>", true},
        {"<p><![CDATA[0 1=25]]></p>", false},
        {"<p><![CDATA[0 1]]]></p>", false},
        {"<p><![CDATA[0 1 &#32;2]]></p>", false},
        // A character reference stands for its character.
        {"<p>0&#32;1</p>", true},
        {"<p>0&#x20;1&#9;2&#10;&#43;3&#x2d;4&#x0030;&#48;</p>", true},
        {"<p>0 1&#61;25 2</p>", false},
        {"<p>0 1&#x3D;25</p>", false},
        {"<p>0 1&#X3D;25</p>", false},
        {"<p>0 1&#x3d 25</p>", false},
        {"<p>0 &#x; 1</p>", false},
        {"<p>0 &#; 1</p>", false},
        {"<p>0 &#0; 1</p>", false},
        {"<p>0 &#4294967357; 1</p>", false},
        {"<p>0 &#x10000003D; 1</p>", false},
        {"<p>0 &#99999999999999999999999999999999; 1</p>", false},
        {"<p>0 &#x663; 1</p>", false},
        // A named entity is refused, whatever it stands for.
        {"<p>0 &lt; 1</p>", false},
        {"<p>0 &amp;#32; 1</p>", false},
        {"<p>0 &nbsp;1</p>", false},
        {"<p>0 & 1</p>", false},
        // Nothing but text and sections inside a list.
        {"<p>0 1<p>2</p></p>", false},
        {"<p>0 <q>1</q> 2</p>", false},
        {"<p>0 1<?pi x?>2</p>", false},
        {"<p>0 1 < 2</p>", false},
        // The library reads a <p> anywhere below a primitive, <extra> too.
        {"<triangles><p>0 1 2</p><extra><p>0 1=25</p></extra></triangles>", false},
        {"<triangles><ph><p>0 1=25</p><h>3</h></ph></triangles>", false},
    }, "<mesh>", "</mesh>");
}

// The markup around the lists read by XML's rules: a '>' in a quoted value,
// a comment, an instruction or a section outside a list hides no list and
// shows none.
TEST(ColladaIndexCheck, ListsAreFoundWhereAnXMLReaderFindsThem)
{
    expectVerdicts({
        {"<mesh><p x=\"/>\">0 1=25 2</p></mesh>", false},
        {"<mesh><p x='/>'>0 1=25 2</p></mesh>", false},
        {"<mesh><p\nx = \"a>b\" y='\"'>0 1=2</p></mesh>", false},
        {"<mesh><node name=\"<p>\">0 1=2</node></mesh>", true},
        {"<mesh><p a=\">\">0 1 2</p><p b='/>'/></mesh>", true},
        {"<mesh><!-- a > <p>note</p> --><p>0 1 2</p></mesh>", true},
        {"<mesh><!--> <p>note</p> --></mesh>", true},
        {"<mesh><!-- a -- > <p>note</p> ---></mesh>", true},
        {"<mesh><!-- a --><p>0=1</p></mesh>", false},
        {"<?xml version=\"1.0\"?><?note <p>0=1</p> ?><mesh/>", true},
        {"<mesh><![CDATA[<p>0=1</p> ]]]></mesh>", true},
        {"<mesh><![CDATA[ ]]><p>0=1</p></mesh>", false},
        {"<!DOCTYPE COLLADA SYSTEM \"a>b.dtd\"><mesh><p>0 1 2</p></mesh>", true},
        {"<!DOCTYPE COLLADA SYSTEM 'a>b.dtd'><mesh><p>0=1</p></mesh>", false},
        // Declarations inside a document type are not read: refused.
        {"<!DOCTYPE c [<!ENTITY e \"x\">]><mesh/>", false},
        // Markup that no XML reader reads.
        {"<mesh>< p>0 1 2</p></mesh>", false},
        {"<mesh><!x></mesh>", false},
        {"<mesh><![CDATA(]]></mesh>", false},
        {"<mesh><p/ ></mesh>", false},
    });
}

// A file cut short inside a comment, section, instruction, tag, value or
// reference is refused: whatever it hides is never passed over unread.
TEST(ColladaIndexCheck, AFileThatEndsInsideMarkupIsRefused)
{
    expectVerdicts({
        {"<mesh><!-- <p>0 1 2</p>", false},
        {"<mesh><![CDATA[ ]]", false},
        {"<mesh><p><![CDATA[0 1", false},
        {"<mesh><p x=\"/>", false},
        {"<mesh><p x='", false},
        {"<mesh><p>0 &#6", false},
        {"<mesh><p>0 &#" + std::string(100000, '9'), false},
        {"<mesh><?pi ?", false},
        {"<!DOCTYPE c \">", false},
        {"<mesh", false},
        {"<mesh><", false},
        {"<mesh/>", true},
        // Text, even a list's: the library reports the open element itself.
        {"<mesh><p>0 1 2", true},
    });
}

// A document split between two pieces of the stream at any of its bytes is
// still read as one.
TEST(ColladaIndexCheck, AListAcrossPiecesIsCheckedWhole)
{
    const Case cases[] = {
        {"<p>0 1 2=</p>", false},
        {"<p>0 1&#x3D;</p>", false},
        {"<p><![CDATA[0]]]></p>", false},
        {"<p x=\"/>\">0=</p>", false},
        {"<!-- > --><p a='>'><![CDATA[0 1]]>&#x20;2</p><![CDATA[=]]>", true},
    };
    for (const Case& c : cases) {
        for (size_t split = 1; split < c.text.size(); ++split) {
            const std::string text = std::string(size_t(ColladaIndexCheck::sPieceBytes) - split, ' ') + c.text;
            MemoryReadStream stream(text.data(), int64_t(text.size()));
            const corvane_test::LogRecorder quiet;
            EXPECT_EQ(ColladaIndexCheck::check(stream), c.accepted) << c.text << " split after " << split;
        }
    }
}

} // namespace
} // namespace vesk
