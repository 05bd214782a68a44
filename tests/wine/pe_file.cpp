/*
 * Decodes a PE32+ executable held in memory into header fields, imported DLL names and resources,
 * and separately unpacks the nested nodes of a version resource. read_pe takes the headers first,
 * because the section table is what turns the relative virtual addresses of the import and
 * resource directories into file offsets. Bytes are fetched through a bounds-checked Reader, so a
 * read past the end becomes a std::runtime_error. The image and the resource tree only refer to
 * the objects made before them and live within one read_pe call, while the results are copies that
 * do not depend on the input buffer.
 */
#include "pe_file.hpp"

#include <stdexcept>

namespace test_support {

namespace {

struct Section {
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t raw_size;
    std::uint32_t raw_offset;
};

// Reads little-endian numbers from bytes it does not own, so the caller's buffer must outlive it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8(std::size_t at) const
    {
        check(at, 1);
        return bytes_[at];
    }
    std::uint16_t u16(std::size_t at) const
    {
        check(at, 2);
        // The shift binds tighter than the or, so the second byte becomes the high one: 4D 5A
        // reads as 0x5A4D.
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    std::uint64_t u64(std::size_t at) const { return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32; }
    std::span<const std::uint8_t> range(std::size_t at, std::size_t size) const
    {
        check(at, size);
        return bytes_.subspan(at, size);
    }
    std::size_t size() const { return bytes_.size(); }

private:
    void check(std::size_t at, std::size_t size) const
    {
        // Comparing with the space left, once `at` is known to be in bounds, avoids a sum that
        // could wrap: of 100 bytes, 4 at offset 98 fail because only 2 remain.
        if (at > bytes_.size() || size > bytes_.size() - at)
            throw std::runtime_error("read past the end at offset " + std::to_string(at));
    }

    std::span<const std::uint8_t> bytes_;
};

class Image {
public:
    Image(const Reader& file, std::vector<Section> sections) : file_(file), sections_(std::move(sections)) {}

    // The file offset of `size` bytes at a relative virtual address, all within one section.
    std::size_t offset(std::uint32_t rva, std::size_t size) const
    {
        for (const auto& section : sections_) {
            // Matching goes by raw_size, so an address in a part of the section that has no bytes
            // in the file counts as not found. Address 0x1010 in a section at 0x1000 with
            // raw_offset 0x400 gives 0x410.
            if (rva < section.virtual_address || rva - section.virtual_address >= section.raw_size)
                continue;
            const std::size_t within = rva - section.virtual_address;
            if (size > section.raw_size - within)
                throw std::runtime_error("data runs past its section at address " + std::to_string(rva));
            return section.raw_offset + within;
        }
        throw std::runtime_error("no section holds address " + std::to_string(rva));
    }

    std::string c_string(std::uint32_t rva) const
    {
        std::string text;
        for (std::size_t at = offset(rva, 1);; ++at) {
            const auto c = static_cast<char>(file_.u8(at));
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    }

    const Reader& file() const { return file_; }

private:
    const Reader& file_;
    std::vector<Section> sections_;
};

std::vector<std::string> read_imports(const Image& image, std::uint32_t rva, std::uint32_t size)
{
    std::vector<std::string> dlls;
    if (rva == 0 || size == 0)
        return dlls;
    // Entries are 20 bytes long, and the list ends at one whose three tested fields are all zero;
    // size only tells whether there is a list.
    for (std::uint32_t entry = rva;; entry += 20) {
        const std::size_t at = image.offset(entry, 20);
        const std::uint32_t name = image.file().u32(at + 12);
        if (name == 0 && image.file().u32(at) == 0 && image.file().u32(at + 16) == 0)
            return dlls;
        dlls.push_back(image.c_string(name));
    }
}

class ResourceTree {
public:
    // Mapping the whole directory at once proves that it lies in one section, so at() only has to
    // compare offsets with size_.
    ResourceTree(const Image& image, std::uint32_t rva, std::uint32_t size)
        : image_(image), size_(size), start_(image.offset(rva, size))
    {
    }

    void read(std::vector<Resource>& out) { directory(0, 0, {}, {}, out); }

private:
    const Reader& file() const { return image_.file(); }

    std::size_t at(std::uint32_t offset, std::size_t size) const
    {
        if (offset > size_ || size > size_ - offset)
            throw std::runtime_error("resource structure runs past the resource directory");
        return start_ + offset;
    }

    ResourceId id(std::uint32_t field) const
    {
        if ((field & 0x80000000u) == 0) {
            if (field > 0xFFFF)
                throw std::runtime_error("resource number out of range");
            return static_cast<std::uint16_t>(field);
        }
        // With the high bit set, the rest is an offset from the directory's start to a 16-bit
        // length and that many UTF-16 units: 0x80000120 with length 4 reads 2 bytes at 0x120 and 8
        // at 0x122.
        const std::uint32_t offset = field & 0x7FFFFFFFu;
        const std::uint16_t length = file().u16(at(offset, 2));
        std::u16string name;
        const std::size_t chars = at(offset + 2, std::size_t{length} * 2);
        for (std::size_t i = 0; i < length; ++i)
            name.push_back(static_cast<char16_t>(file().u16(chars + i * 2)));
        return name;
    }

    // Walks one table of the tree and calls itself for the tables below, handing down the type and
    // name found on the way; level 0 holds types, 1 names, 2 languages.
    void directory(std::uint32_t offset, int level, const ResourceId& type, const ResourceId& name,
                   std::vector<Resource>& out)
    {
        if (level > 2)
            throw std::runtime_error("resource tree deeper than type, name and language");
        const std::size_t header = at(offset, 16);
        // Entries with string keys and entries with numeric keys are counted separately but stored
        // as one run.
        const std::size_t count = std::size_t{file().u16(header + 12)} + file().u16(header + 14);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = at(static_cast<std::uint32_t>(offset + 16 + i * 8), 8);
            const std::uint32_t key = file().u32(entry);
            const std::uint32_t target = file().u32(entry + 4);
            const bool subdirectory = (target & 0x80000000u) != 0;
            // Only level 2 may point to data, and it must. This also ends a table that points back
            // to itself, which would otherwise recurse without end.
            if (subdirectory != (level < 2))
                throw std::runtime_error("resource data at the wrong level of the tree");
            if (level == 0) {
                directory(target & 0x7FFFFFFFu, 1, id(key), {}, out);
            } else if (level == 1) {
                directory(target & 0x7FFFFFFFu, 2, type, id(key), out);
            } else {
                if ((key & 0x80000000u) != 0)
                    throw std::runtime_error("a resource language must be a number");
                const std::size_t data_entry = at(target, 16);
                // The data entry lies inside the directory, but the address it holds is relative
                // to the image, so it goes through image_.offset and not at().
                const std::uint32_t data_rva = file().u32(data_entry);
                const std::uint32_t data_size = file().u32(data_entry + 4);
                const auto bytes = file().range(image_.offset(data_rva, data_size), data_size);
                out.push_back({type, name, static_cast<std::uint16_t>(key), {bytes.begin(), bytes.end()}});
            }
        }
    }

    const Image& image_;
    std::uint32_t size_;
    std::size_t start_;
};

} // namespace

PeFile read_pe(std::span<const std::uint8_t> bytes)
{
    const Reader file(bytes);
    if (file.u16(0) != 0x5A4D)
        throw std::runtime_error("no MZ signature");
    const std::uint32_t pe = file.u32(0x3C);
    if (file.u32(pe) != 0x00004550)
        throw std::runtime_error("no PE signature");

    PeFile result;
    const std::size_t coff = pe + 4;
    result.machine = file.u16(coff);
    const std::size_t section_count = file.u16(coff + 2);
    const std::size_t optional_size = file.u16(coff + 16);
    const std::size_t optional = coff + 20;
    result.optional_magic = file.u16(optional);
    // The field offsets used from here on, 68 to 112, are those of the PE32+ layout, so the magic
    // is checked before them.
    if (result.optional_magic != 0x20B)
        throw std::runtime_error("not a PE32+ image");
    result.subsystem = file.u16(optional + 68);
    result.stack_reserve = file.u64(optional + 72);
    const std::uint32_t directory_count = file.u32(optional + 108);
    auto directory = [&](std::uint32_t index) {
        // An entry must be covered both by the stated count and by the header's size: index 2
        // needs 112 + 3 * 8 = 136 bytes. An absent one comes back as zeros, which the import and
        // resource steps take as nothing to read.
        if (index >= directory_count || 112 + (index + 1) * 8 > optional_size)
            return std::pair<std::uint32_t, std::uint32_t>{0, 0};
        const std::size_t at = optional + 112 + index * 8;
        return std::pair{file.u32(at), file.u32(at + 4)};
    };

    std::vector<Section> sections;
    for (std::size_t i = 0; i < section_count; ++i) {
        const std::size_t at = optional + optional_size + i * 40;
        // The file stores the virtual size at 8, before the address at 12; the reads are swapped
        // to match the member order of Section.
        Section section{file.u32(at + 12), file.u32(at + 8), file.u32(at + 16), file.u32(at + 20)};
        file.range(section.raw_offset, section.raw_size); // the raw data lies within the file
        sections.push_back(section);
    }
    const Image image(file, std::move(sections));

    const auto [import_rva, import_size] = directory(1);
    result.imported_dlls = read_imports(image, import_rva, import_size);
    const auto [resource_rva, resource_size] = directory(2);
    if (resource_rva != 0 && resource_size != 0)
        ResourceTree(image, resource_rva, resource_size).read(result.resources);
    return result;
}

namespace {

// Parses the node at `start` and, by recursion, its children; `end` is where the parent ends.
// Offsets count from the start of the resource, which is what the 4-byte alignment is measured
// from.
VersionNode version_node(const Reader& data, std::size_t start, std::size_t end)
{
    const std::size_t length = data.u16(start);
    // The three header fields take 6 bytes. Refusing anything shorter also guarantees that the
    // loop over the children moves forward.
    if (length < 6 || length > end - start)
        throw std::runtime_error("a version node's length does not fit its parent");
    const std::size_t node_end = start + length;
    VersionNode node;
    node.value_length = data.u16(start + 2);
    node.type = data.u16(start + 4);
    std::size_t at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node_end)
            throw std::runtime_error("a version node's key has no terminator");
        const char16_t c = data.u16(at);
        if (c == 0)
            break;
        node.key.push_back(c);
    }
    // Skips the terminator and rounds up to a multiple of 4: the 15 letters of VS_VERSION_INFO
    // start at 6, the terminator is at 36, and the value begins at 40.
    at = (at + 2 + 3) & ~std::size_t{3};
    // Text lengths count 16-bit units, the terminator included, so "0.1.1" is stored as 6 and
    // takes 12 bytes.
    const std::size_t value_size = node.type == 1 ? std::size_t{node.value_length} * 2 : node.value_length;
    if (value_size > 0) {
        if (at > node_end || value_size > node_end - at)
            throw std::runtime_error("a version node's value runs past the node");
        const auto value = data.range(at, value_size);
        node.value.assign(value.begin(), value.end());
        at += value_size;
    }
    at = (at + 3) & ~std::size_t{3};
    while (at < node_end) {
        node.children.push_back(version_node(data, at, node_end));
        // A child's length leaves out the padding after it, so the next one starts at the rounded
        // end: a child of 34 bytes at 40 ends at 74, and its sibling starts at 76.
        at = (at + data.u16(at) + 3) & ~std::size_t{3};
    }
    return node;
}

} // namespace

VersionNode read_version_info(std::span<const std::uint8_t> bytes)
{
    const Reader data(bytes);
    VersionNode root = version_node(data, 0, bytes.size());
    // version_node has already refused a root longer than the data; this refuses a shorter one.
    if (data.u16(0) != bytes.size())
        throw std::runtime_error("the version resource holds more than its root node");
    return root;
}

} // namespace test_support
