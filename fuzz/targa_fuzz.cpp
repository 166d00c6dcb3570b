// libFuzzer target for the Targa decoder: any bytes must decode or be refused
// without reading or writing outside a buffer, and an accepted picture must
// have buffers of exactly the size it states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/targa.h"

namespace {
// Pictures up to 512 x 512 pixels: every path of the decoder is the same as
// under the show's limit of 4096 x 4096, at a 64th of the memory to allocate
// and clear for each accepted picture, so many more executions per second.
constexpr uint64_t fuzzMaxPixels = 512 * 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TargaPicture picture;
    TargaResult result = decodeTarga(data, size, picture, fuzzMaxPixels);
    if (result != TargaResult::loaded) {
        if (picture.pixels || picture.palette) std::abort();  // refused before allocating
        return 0;
    }
    if (picture.width < 0 || picture.height < 0 || picture.bytesPerPixel != targaBytesPerPixel(picture.depth)) {
        std::abort();
    }
    std::size_t bytes = std::size_t(picture.width) * std::size_t(picture.height) * std::size_t(picture.bytesPerPixel);
    if (bytes > fuzzMaxPixels * 4) std::abort();
    // Touch the first and last byte of each buffer: AddressSanitizer checks
    // the sizes; the sums keep the reads from being optimised away.
    unsigned sum = 0;
    if (bytes > 0) sum += picture.pixels[0] + picture.pixels[bytes - 1];
    if (picture.palette) {
        if (picture.paletteEntries < 256) std::abort();  // every 8-bit index has an entry
        sum += picture.palette[0] + picture.palette[picture.paletteEntries * 3 - 1];
    }
    // 24-bit pixels are widened with a zero fourth byte.
    if (picture.depth == 24) {
        for (std::size_t i = 3; i < bytes; i += 4) {
            if (picture.pixels[i] != 0) std::abort();
        }
    }
    return static_cast<int>(sum & 0);
}
