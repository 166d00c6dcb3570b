// Targa decoding: header, colour map, plain and run-length pixel data, rows
// turned upright and 24-bit pixels widened to four bytes on the way.
#include "image/targa.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads a byte buffer front to back; past its end every byte reads as 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, std::size_t size) : data(data), size(size) {}

    uint8_t byte() { return position < size ? data[position++] : 0; }
    uint16_t word() {
        uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    void skip(std::size_t count) { position += std::min(count, size - position); }
    // Copies count bytes; those past the end become 0.
    void read(uint8_t* out, std::size_t count) {
        std::size_t available = std::min(count, size - position);
        if (available > 0) std::memcpy(out, data + position, available);
        std::memset(out + available, 0, count - available);
        position += available;
    }
    bool exhausted() const { return position >= size; }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

struct Header {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapLength;
    uint8_t colourMapEntryBits;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
};

Header readHeader(ByteReader& in) {
    Header header{};
    header.idLength = in.byte();
    header.colourMapType = in.byte();
    header.imageType = in.byte();
    in.word();  // first colour-map index: stored entry k is palette index k
    header.colourMapLength = in.word();
    header.colourMapEntryBits = in.byte();
    in.skip(4);  // x and y origin
    header.width = in.word();
    header.height = in.word();
    header.depth = in.byte();
    in.byte();  // descriptor: every file is taken to store its bottom row first
    return header;
}

bool typeIsRead(uint8_t type) {
    return type <= 3 || (type >= 9 && type <= 11);
}

void readColourMap(ByteReader& in, const Header& header, uint8_t* palette) {
    for (std::size_t entry = 0; entry < header.colourMapLength; ++entry) {
        uint8_t* out = palette + entry * 3;
        switch (header.colourMapEntryBits) {
        case 15:
        case 16: {
            uint16_t v = in.word();
            out[0] = static_cast<uint8_t>((v & 31) << 3);
            out[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
            out[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
            break;
        }
        case 24:
            in.read(out, 3);
            break;
        case 32:
            in.read(out, 3);
            in.byte();
            break;
        default:
            break;  // nothing read, the entry stays black
        }
    }
}

// Writes pixels in file order (bottom row first) to their upright place.
class UprightWriter {
public:
    UprightWriter(uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel)
        : pixels(pixels), width(width), bytesPerPixel(bytesPerPixel),
          rowBytes(std::size_t(width) * std::size_t(bytesPerPixel)), row(height - 1),
          remaining(uint64_t(width) * uint64_t(height)) {}

    uint64_t left() const { return remaining; }
    void put(const uint8_t* pixel) {
        std::memcpy(pixels + std::size_t(row) * rowBytes + std::size_t(column) * std::size_t(bytesPerPixel), pixel,
                    std::size_t(bytesPerPixel));
        --remaining;
        if (++column == width) {
            column = 0;
            --row;
        }
    }

private:
    uint8_t* pixels;
    int32_t width;
    int32_t bytesPerPixel;
    std::size_t rowBytes;
    int32_t row;
    int32_t column = 0;
    uint64_t remaining;
};

// Bytes one pixel takes in the file for the depths that are decoded; 0 for
// every other depth, which is not decoded at all.
std::size_t fileBytesPerPixel(int32_t depth) {
    switch (depth) {
    case 8:
        return 1;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

void decodePlain(ByteReader& in, UprightWriter& out, std::size_t fileBytes) {
    uint8_t pixel[4] = {0, 0, 0, 0};
    // Once the data runs out every further pixel is 0, as the buffer already is.
    while (out.left() > 0 && !in.exhausted()) {
        in.read(pixel, fileBytes);
        out.put(pixel);
    }
}

void decodeRunLength(ByteReader& in, UprightWriter& out, std::size_t fileBytes) {
    uint8_t pixel[4] = {0, 0, 0, 0};
    // Past the end of the data a packet header reads as 0, one literal pixel
    // of zeros: the rest of the buffer, already 0, is what that would give.
    while (out.left() > 0 && !in.exhausted()) {
        uint8_t header = in.byte();
        uint64_t count = (header & 127u) + 1u;
        if (header & 128u) {
            in.read(pixel, fileBytes);
            for (uint64_t i = std::min(count, out.left()); i > 0; --i) out.put(pixel);
        } else {
            // A literal packet reaching past the last pixel: the surplus is dropped.
            for (uint64_t i = std::min(count, out.left()); i > 0; --i) {
                in.read(pixel, fileBytes);
                out.put(pixel);
            }
        }
    }
}

}  // namespace

int32_t targaBytesPerPixel(int32_t depth) {
    switch (depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 4;
    default:
        return depth / 8;
    }
}

TargaResult decodeTarga(const uint8_t* data, std::size_t size, TargaPicture& picture) {
    picture = TargaPicture{};
    ByteReader in(data, size);
    Header header = readHeader(in);
    in.skip(header.idLength);

    if (!typeIsRead(header.imageType)) return TargaResult::unsupportedType;
    int32_t bytesPerPixel = targaBytesPerPixel(header.depth);
    uint64_t pixelCount = uint64_t{header.width} * header.height;
    uint64_t pixelBytes = pixelCount * uint64_t(bytesPerPixel);
    if (pixelCount > targaMaxPixels || pixelBytes > targaMaxPixelBytes) return TargaResult::tooLarge;

    TargaPicture result;
    result.width = header.width;
    result.height = header.height;
    result.depth = header.depth;
    result.bytesPerPixel = bytesPerPixel;
    if (header.colourMapType != 0) {
        result.paletteEntries = std::max<std::size_t>(header.colourMapLength, 256);
        result.palette = std::make_unique<uint8_t[]>(result.paletteEntries * 3);
        readColourMap(in, header, result.palette.get());
    }
    result.pixels = std::make_unique<uint8_t[]>(static_cast<std::size_t>(pixelBytes));

    std::size_t fileBytes = fileBytesPerPixel(header.depth);
    if (fileBytes != 0) {
        UprightWriter out(result.pixels.get(), result.width, result.height, bytesPerPixel);
        if (header.imageType >= 1 && header.imageType <= 3) decodePlain(in, out, fileBytes);
        if (header.imageType >= 9) decodeRunLength(in, out, fileBytes);
    }
    picture = std::move(result);
    return TargaResult::loaded;
}
