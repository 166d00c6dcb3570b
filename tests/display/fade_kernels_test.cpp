// The vector fade kernels and present against the fade tables themselves:
// random frames at every fade level, through both tables, in both display
// modes, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/fade_kernels.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "platform/video.h"
#include "platform/virtual/virtual_machine.h"

namespace {

// The same seed always gives the same bytes, since each byte is the low byte of the next mt19937
// output.
std::vector<uint8_t> randomBytes(std::size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// What the tables give: the true-colour display's bytes.
std::vector<uint8_t> tableBytes(const std::vector<uint8_t>& in, const uint8_t* table, int level) {
    // Every byte, the fourth of each pixel included, goes through the table row of the level; for
    // example, level 128 and byte 200 read entry 128 × 256 + 200.
    std::vector<uint8_t> out(in.size());
    for (std::size_t k = 0; k < in.size(); ++k) out[k] = table[level * 256 + in[k]];
    return out;
}

// What the tables give: the grey display's indices.
std::vector<uint8_t> tableGrey(const std::vector<uint8_t>& in, const uint8_t* table, int level) {
    // The grey display keeps one index per four input bytes.
    std::vector<uint8_t> out(in.size() / 4);
    const uint8_t* row = table + level * 256;
    for (std::size_t p = 0; p < out.size(); ++p) {
        const uint8_t* pixel = in.data() + 4 * p;
        // Only bytes 0 to 2 are faded and summed, and the sum is shifted right by 2. White at fade
        // level 255 gives 3 × 254 = 762, and 762 >> 2 = 190.
        out[p] = static_cast<uint8_t>((row[pixel[1]] + row[pixel[0]] + row[pixel[2]]) >> 2);
    }
    return out;
}

// The scalar and SSE2 kernels are always checked; the AVX2 kernels are checked only when
// avx2FadeKernels() returns a set.
std::vector<const FadeKernels*> kernelsOfThisProcessor() {
    std::vector<const FadeKernels*> kernels{&scalarFadeKernels, &sse2FadeKernels};
    if (const FadeKernels* avx2 = avx2FadeKernels()) kernels.push_back(avx2);
    return kernels;
}

TEST(FadeKernels, EveryKernelGivesTheTablesBytesAtEveryLevel) {
    buildFadeTable();
    buildBrightFadeTable();
    // An odd length, so that every kernel also runs its tail.
    std::vector<uint8_t> in = randomBytes(4 * 1031, 1);
    // The first 256 bytes are 0 to 255, so every table column is read whatever the random bytes
    // hold.
    for (int c = 0; c < 256; ++c) in[c] = static_cast<uint8_t>(c);
    for (const FadeKernels* kernels : kernelsOfThisProcessor()) {
        SCOPED_TRACE(kernels->name);
        for (auto [shift, table] : {std::pair{FadeShift::fade, fadeTable}, std::pair{FadeShift::bright, brightFadeTable}}) {
            for (int level = 0; level < 256; ++level) {
                std::vector<uint8_t> bytes(in.size());
                // bytes takes a count of bytes, while grey below takes a count of pixels, a
                // quarter of that.
                kernels->bytes(in.data(), bytes.data(), static_cast<int>(in.size()), level, shift);
                ASSERT_EQ(bytes, tableBytes(in, table, level)) << "level " << level;
                std::vector<uint8_t> grey(in.size() / 4);
                kernels->grey(in.data(), grey.data(), static_cast<int>(grey.size()), level, shift);
                ASSERT_EQ(grey, tableGrey(in, table, level)) << "level " << level;
            }
        }
    }
}

TEST(FadeKernels, PresentEqualsTheTablesInBothModes) {
    VirtualMachine machine;
    installMachine(&machine);
    buildFadeTable();
    buildBrightFadeTable();
    // 256,000 bytes are 64,000 pixels of 320 × 200 at four bytes each; copied into the source as
    // they lie in memory, they remain the reference input for tableBytes and tableGrey.
    std::vector<uint8_t> frameBytes = randomBytes(256000, 2);
    std::vector<uint32_t> source(64000);
    std::memcpy(source.data(), frameBytes.data(), frameBytes.size());
    for (int bits : {32, 8}) {
        screenBits = bits;
        if (bits == 32) {
            ASSERT_EQ(openLinearMode(320, 200, 32), 1);
        } else {
            setVgaMode13();
        }
        for (int select : {0, 1}) {
            // select 0 takes the fade table and select 1 the bright one.
            const uint8_t* table = select == 0 ? fadeTable : brightFadeTable;
            for (int level = 0; level < 256; ++level) {
                // A fraction is cut off: the level is the fade's whole part.
                present(source.data(), select, static_cast<float>(level) + 0.75f);
                if (bits == 32) {
                    // The true-colour frame is read from the linear frame buffer starting at
                    // lfbOffset.
                    std::vector<uint8_t> shown(linearFrameBuffer + lfbOffset, linearFrameBuffer + lfbOffset + 256000);
                    ASSERT_EQ(shown, tableBytes(frameBytes, table, level)) << "select " << select << " level " << level;
                } else {
                    std::vector<uint8_t> shown(vgaMemory, vgaMemory + 64000);
                    ASSERT_EQ(shown, tableGrey(frameBytes, table, level)) << "select " << select << " level " << level;
                }
            }
        }
    }
    // screenBits is set back to 32 after the grey pass.
    screenBits = 32;
}

}  // namespace
