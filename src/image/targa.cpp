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
    // count bytes (at most 4) as a little-endian value, quick while data
    // remains; bytes past the end read as 0.
    template <std::size_t count>
    uint32_t value() {
        uint32_t result = 0;
        if (size - position >= count) {
            for (std::size_t i = 0; i < count; ++i) result |= uint32_t{data[position + i]} << (8 * i);
            position += count;
        } else {
            for (std::size_t i = 0; i < count; ++i) result |= uint32_t{byte()} << (8 * i);
        }
        return result;
    }
    // The next count bytes when all are there (and moves past them), else null.
    const uint8_t* take(std::size_t count) {
        if (size - position < count) return nullptr;
        const uint8_t* start = data + position;
        position += count;
        return start;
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
template <std::size_t memoryBytes>
class UprightWriter {
public:
    UprightWriter(uint8_t* pixels, int32_t width, int32_t height)
        : pixels(pixels), width(width), rowBytes(std::size_t(width) * memoryBytes), row(height - 1),
          remaining(uint64_t(width) * uint64_t(height)) {}

    uint64_t left() const { return remaining; }
    // The pixel's bytes in memory order, the first in the low byte.
    void put(uint32_t pixel) {
        uint8_t* out = pixels + std::size_t(row) * rowBytes + std::size_t(column) * memoryBytes;
        for (std::size_t i = 0; i < memoryBytes; ++i) out[i] = static_cast<uint8_t>(pixel >> (8 * i));
        --remaining;
        if (++column == width) {
            column = 0;
            --row;
        }
    }

private:
    uint8_t* pixels;
    int32_t width;
    std::size_t rowBytes;
    int32_t row;
    int32_t column = 0;
    uint64_t remaining;
};

// Uncompressed rows, the bottom one first in the file.
template <std::size_t fileBytes, std::size_t memoryBytes>
void decodePlain(ByteReader& in, uint8_t* pixels, int32_t width, int32_t height) {
    std::size_t rowBytes = std::size_t(width) * memoryBytes;
    // Once the data runs out every further pixel is 0, as the buffer already is.
    for (int32_t fileRow = 0; fileRow < height && !in.exhausted(); ++fileRow) {
        uint8_t* out = pixels + std::size_t(height - 1 - fileRow) * rowBytes;
        if constexpr (fileBytes == memoryBytes) {
            in.read(out, rowBytes);
        } else if (const uint8_t* row = in.take(std::size_t(width) * fileBytes)) {
            for (int32_t x = 0; x < width; ++x) std::memcpy(out + x * memoryBytes, row + x * fileBytes, fileBytes);
        } else {
            for (int32_t x = 0; x < width; ++x) in.read(out + x * memoryBytes, fileBytes);
        }
    }
}

// Run-length packets; a pixel read is the file bytes followed by zeros up to
// its size in memory.
template <std::size_t fileBytes, std::size_t memoryBytes>
void decodeRunLength(ByteReader& in, uint8_t* pixels, int32_t width, int32_t height) {
    UprightWriter<memoryBytes> out(pixels, width, height);
    // Past the end of the data a packet header reads as 0, one literal pixel
    // of zeros: the rest of the buffer, already 0, is what that would give.
    while (out.left() > 0 && !in.exhausted()) {
        uint8_t header = in.byte();
        uint64_t count = std::min<uint64_t>((header & 127u) + 1u, out.left());
        if (header & 128u) {
            uint32_t pixel = in.value<fileBytes>();
            for (; count > 0; --count) out.put(pixel);
        } else {
            // A literal packet reaching past the last pixel: the surplus is dropped.
            for (; count > 0; --count) out.put(in.value<fileBytes>());
        }
    }
}

template <std::size_t fileBytes, std::size_t memoryBytes>
void decodePixels(ByteReader& in, uint8_t imageType, uint8_t* pixels, int32_t width, int32_t height) {
    if (imageType >= 1 && imageType <= 3) decodePlain<fileBytes, memoryBytes>(in, pixels, width, height);
    if (imageType >= 9 && imageType <= 11) decodeRunLength<fileBytes, memoryBytes>(in, pixels, width, height);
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

TargaResult decodeTarga(const uint8_t* data, std::size_t size, TargaPicture& picture, uint64_t maxPixels) {
    picture = TargaPicture{};
    ByteReader in(data, size);
    Header header = readHeader(in);
    in.skip(header.idLength);

    if (!typeIsRead(header.imageType)) return TargaResult::unsupportedType;
    int32_t bytesPerPixel = targaBytesPerPixel(header.depth);
    uint64_t pixelCount = uint64_t{header.width} * header.height;
    uint64_t pixelBytes = pixelCount * uint64_t(bytesPerPixel);
    if (pixelCount > maxPixels || pixelBytes > maxPixels * 4) return TargaResult::tooLarge;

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

    // Pixels of (file bytes, memory bytes) (1, 1), (3, 4) and (4, 4); other
    // depths are not decoded and stay 0, as does type 0.
    uint8_t* pixels = result.pixels.get();
    switch (header.depth) {
    case 8:
        decodePixels<1, 1>(in, header.imageType, pixels, result.width, result.height);
        break;
    case 24:
        decodePixels<3, 4>(in, header.imageType, pixels, result.width, result.height);
        break;
    case 32:
        decodePixels<4, 4>(in, header.imageType, pixels, result.width, result.height);
        break;
    default:
        break;
    }
    picture = std::move(result);
    return TargaResult::loaded;
}
