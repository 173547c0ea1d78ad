/*
 * Builds test archives with libarchive's writer. writeArchive opens a file in the named format,
 * then for each entry in order writes a regular-file header followed by its bytes, and finally
 * closes the archive. writeSubstanceArchive uses it to store a description as package/desc.xml. An
 * entry with zeros set is streamed from a buffer of zero bytes, so a huge entry needs no huge
 * string. Any libarchive step that fails makes the call return false at once, and the writer is
 * freed on every path by its unique_ptr deleter.
 */
#include "support/SubstanceArchives.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace corvane_test {

namespace {

// Deleter for the writer's unique_ptr, so that each early return in writeArchive still frees the
// writer.
struct WriterCloser
{
    void operator()(archive* writer) const { archive_write_free(writer); }
};

// Writes one entry's body after its header: the data string in a single write, or zeros bytes in
// chunks. True only when libarchive took every byte.
bool writeData(archive* writer, const ArchiveEntry& entry)
{
    // An empty data string writes nothing and succeeds, because its header already declared size
    // 0.
    if (!entry.zeros)
        return entry.data.empty() ||
               archive_write_data(writer, entry.data.data(), entry.data.size()) == la_ssize_t(entry.data.size());
    // One buffer of 1 << 20 zero bytes is reused: an entry of 3145728 zeros takes three full
    // writes, and one of 1572864 takes a full write and a half.
    const std::string chunk(1 << 20, '\0');
    for (uint64_t left = entry.zeros; left > 0;) {
        // The last part is the remainder. The min is taken in uint64_t, so a huge left is never
        // narrowed before the comparison.
        const size_t part = size_t(std::min<uint64_t>(left, chunk.size()));
        // A short write counts as a failure.
        if (archive_write_data(writer, chunk.data(), part) != la_ssize_t(part))
            return false;
        left -= part;
    }
    return true;
}

} // namespace

const char* const sTwoGraphDescription =
    "<?xml version=\"1.0\"?>\n"
    "<package>\n"
    "  <global>\n"
    "    <input identifier=\"$randomseed\" type=\"4\" default=\"3\"/>\n"
    "    <input identifier=\"$outputsize\" type=\"8\" default=\"10 9\"/>\n"
    "  </global>\n"
    "  <graph>\n"
    "    <input identifier=\"$time\" type=\"0\"/>\n"
    "    <input identifier=\"\" type=\"0\"/>\n"
    "    <input identifier=\"first_graph_only\" type=\"0\"/>\n"
    "    <output identifier=\"basecolor\"><outputgui label=\"Base Color\"><channel names=\"diffuse\"/>"
    "</outputgui></output>\n"
    "  </graph>\n"
    "  <graph>\n"
    "    <input identifier=\"wear_level\" type=\"0\" default=\"0.5\">\n"
    "      <inputgui widget=\"slider\"><guislider min=\"0\" max=\"2\"/></inputgui>\n"
    "    </input>\n"
    "    <input identifier=\"$outputsize\" type=\"4\"/>\n"
    "    <input identifier=\"tint\" type=\"2\" default=\"1 0.5 0.25\"><inputgui widget=\"color\"/></input>\n"
    "    <output identifier=\"Metallic\"><outputgui label=\"M\"><channel names=\"diffuse\"/></outputgui></output>\n"
    "    <output identifier=\"rough\"><outputgui label=\"R\"><channel names=\"roughness\"/></outputgui></output>\n"
    "    <output identifier=\"ao\"><outputgui><channel names=\"ambientOcclusion\"/></outputgui></output>\n"
    "    <output identifier=\"albedo2\"><outputgui label=\"B\"><channel names=\"diffuse\"/></outputgui></output>\n"
    "    <output identifier=\"glow\"><outputgui label=\"G\"><channel names=\"emissive\"/></outputgui></output>\n"
    "    <output identifier=\"mask\"><outputgui label=\"X\"><channel names=\"mask\"/></outputgui></output>\n"
    "  </graph>\n"
    "</package>\n";

bool writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries, const char* format,
                  const char* options)
{
    // The writer is freed when this function returns, on success or failure.
    const std::unique_ptr<archive, WriterCloser> writer(archive_write_new());
    // The format is chosen before the options are set, so the options apply to it; null options
    // are skipped. The output file is opened last, before any header.
    if (archive_write_set_format_by_name(writer.get(), format) != ARCHIVE_OK ||
        (options && archive_write_set_options(writer.get(), options) != ARCHIVE_OK) ||
        archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK)
        return false;
    for (const ArchiveEntry& entry : entries) {
        // A fresh header for each entry, freed right after its data whether or not the write
        // succeeded.
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.name.c_str());
        archive_entry_set_filetype(header, AE_IFREG);
        archive_entry_set_perm(header, 0644);
        // The declared size must match what writeData then writes: zeros when it is set (data is
        // then ignored), otherwise the data's length.
        archive_entry_set_size(header, la_int64_t(entry.zeros ? entry.zeros : entry.data.size()));
        // Data is written only when the header was accepted.
        const bool written = archive_write_header(writer.get(), header) == ARCHIVE_OK && writeData(writer.get(), entry);
        archive_entry_free(header);
        if (!written)
            return false;
    }
    // Closing finishes the archive, so a failure there also counts as a failure.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

bool writeSubstanceArchive(const std::string& path, const std::string& description)
{
    // The defaults apply: 7zip format, no options.
    return writeArchive(path, {{"package/desc.xml", description}});
}

} // namespace corvane_test
