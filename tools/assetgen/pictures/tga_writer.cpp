// Targa encoder: header, colour map in 15/16/24/32-bit entries, plain or
// run-length pixel packets (never crossing a row), rows from the bottom up.
#include "pictures/tga_writer.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes the low byte first, as all Targa header fields are little-endian.
void put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 255));
    out.push_back(static_cast<uint8_t>((value >> 8) & 255));
}

void putMapEntry(std::vector<uint8_t>& out, uint32_t rgb, int bits) {
    // Map entries arrive as 0x00RRGGBB.
    const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    if (bits == 15 || bits == 16) {
        // Each channel keeps its top five bits, with blue lowest. Example: r=255, g=128, b=0 gives
        // (16 << 5) | (31 << 10) = 0x7E00.
        int v = (b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10);
        if (bits == 16) v |= 0x8000;  // attribute bit: opaque
        put16(out, v);
        return;
    }
    // 24- and 32-bit entries are stored blue-green-red; 32 adds an opaque alpha of 255.
    out.push_back(static_cast<uint8_t>(b));
    out.push_back(static_cast<uint8_t>(g));
    out.push_back(static_cast<uint8_t>(r));
    if (bits == 32) out.push_back(255);
}

// One row of pixels as run-length packets: runs of two or more equal pixels
// become run packets, everything else literal packets, at most 128 each.
void encodeRow(std::vector<uint8_t>& out, const uint8_t* row, int width, int bytes) {
    // Compares whole pixels of `bytes` bytes each.
    auto same = [&](int a, int b) { return std::memcmp(row + a * bytes, row + b * bytes, bytes) == 0; };
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && same(x, x + run)) ++run;
        if (run >= 2) {
            // Setting the high bit marks a run packet, and one pixel value follows.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), row + x * bytes, row + (x + 1) * bytes);
            x += run;
            continue;
        }
        int count = 1;
        // A literal packet grows until the next two pixels are equal, leaving that pair to start a
        // run. Example: A B C C gives a literal A B, then a run of two C.
        while (x + count < width && count < 128 &&
               !(x + count + 1 < width && same(x + count, x + count + 1)))
            ++count;
        out.push_back(static_cast<uint8_t>(count - 1));
        out.insert(out.end(), row + x * bytes, row + (x + count) * bytes);
        x += count;
    }
}

}  // namespace

std::vector<uint8_t> encodeTga(const TgaPicture& picture) {
    // Types 1 and 9 are colour-mapped, and types 9 to 11 are run-length encoded.
    const bool mapped = picture.imageType == 1 || picture.imageType == 9;
    const bool packed = picture.imageType >= 9;
    // Depth 8, 24 and 32 give 1, 3 and 4 bytes per pixel.
    const int bytes = picture.depth / 8;
    std::vector<uint8_t> out;
    // The header is 18 bytes: identification length, map flag, image type, map first entry, map
    // length and entry bits, origin, size, depth and descriptor.
    out.push_back(static_cast<uint8_t>(picture.identification.size()));
    out.push_back(mapped ? 1 : 0);
    out.push_back(static_cast<uint8_t>(picture.imageType));
    put16(out, mapped ? picture.colourMapFirst : 0);
    put16(out, mapped ? static_cast<int>(picture.colourMap.size()) : 0);
    out.push_back(static_cast<uint8_t>(mapped ? picture.colourMapBits : 0));
    put16(out, 0);  // x origin
    put16(out, 0);  // y origin
    put16(out, picture.width);
    put16(out, picture.height);
    out.push_back(static_cast<uint8_t>(picture.depth));
    // Bits 0-3: attribute (alpha) bits; bit 5 clear: bottom row first.
    out.push_back(static_cast<uint8_t>(picture.depth == 32 ? 8 : 0));
    out.insert(out.end(), picture.identification.begin(), picture.identification.end());
    if (mapped)
        for (uint32_t entry : picture.colourMap) putMapEntry(out, entry, picture.colourMapBits);
    const size_t rowBytes = static_cast<size_t>(picture.width) * bytes;
    // Pixels are held top row first but written from the last row up, matching descriptor bit 5
    // being clear.
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = picture.pixels.data() + rowBytes * y;
        if (packed)
            encodeRow(out, row, picture.width, bytes);
        else
            out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

bool writeTga(const std::string& path, const TgaPicture& picture) {
    const std::vector<uint8_t> bytes = encodeTga(picture);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and success needs both the write and the close.
    return std::fclose(file) == 0 && written;
}
