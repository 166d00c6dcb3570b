// The XM writer: delta coding and pattern packing on worked values, and a
// small module read back by libxmp field by field and sample by sample.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cstdint>
#include <vector>

#include "music/xm_writer.h"

namespace {

TEST(XmWriter, DeltaCodesSixteenBitSamplesWithWrapAround) {
    // Each value minus the previous, as 16-bit two's complement, little-endian.
    const std::vector<int16_t> samples = {0, 100, -100, 32767, -32768, -32768};
    const std::vector<uint8_t> expected = {
        0x00, 0x00,  // 0
        0x64, 0x00,  // +100
        0x38, 0xFF,  // -200
        0x63, 0x80,  // +32867 wraps to 0x8063
        0x01, 0x00,  // -65535 wraps to 1
        0x00, 0x00,  // unchanged
    };
    EXPECT_EQ(deltaEncode(samples), expected);
}

TEST(XmWriter, PacksCellsWithFlagBytesAndFullCellsRaw) {
    XmPattern pattern(2, 3);
    pattern.at(0, 1).note = 49;
    XmCell& full = pattern.at(0, 2);
    full = {61, 3, 0x30, 0x0A, 0x0F};
    XmCell& partial = pattern.at(1, 0);
    partial.note = xmKeyOff;
    partial.volume = 0x50;
    partial.effect = 0x0A;  // effect with parameter 0: the parameter is left out
    pattern.at(1, 2).param = 0x37;  // arpeggio 037: effect 0 is left out, parameter kept
    const std::vector<uint8_t> expected = {
        0x80,                              // row 0, channel 0: empty
        0x81, 49,                          // note only
        61, 3, 0x30, 0x0A, 0x0F,           // all five fields: no flag byte
        0x8D, xmKeyOff, 0x50, 0x0A,        // row 1: note, volume, effect type
        0x80,                              // empty
        0x90, 0x37,                        // parameter only
    };
    EXPECT_EQ(packPattern(pattern), expected);
}

XmModule smallModule() {
    XmModule module;
    module.name = "writer test";
    module.trackerName = "qubox assetgen";
    module.channels = 2;
    module.speed = 3;
    module.bpm = 140;
    module.orders = {1, 0, 1};
    XmPattern first(16, 2);
    first.at(0, 0) = {49, 1, 0x40, 0, 0};
    XmPattern second(32, 2);
    second.at(5, 1) = {60, 2, 0x20, 0x04, 0x53};
    module.patterns = {first, second};

    XmInstrument looped;
    looped.name = "looped";
    looped.sample.name = "loop sample";
    for (int i = 0; i < 300; ++i) looped.sample.data.push_back(static_cast<int16_t>((i * 977) % 20000 - 10000));
    looped.sample.loopStart = 100;
    looped.sample.loopLength = 200;
    looped.sample.volume = 48;
    looped.sample.finetune = -16;
    looped.sample.relativeNote = 12;
    looped.sample.panning = 200;
    looped.volumeEnvelope.points = {{0, 0}, {10, 64}, {30, 40}, {50, 0}};
    looped.volumeEnvelope.sustain = 2;
    looped.fadeout = 512;
    XmInstrument oneShot;
    oneShot.name = "one shot";
    oneShot.sample.data = {1, -2, 3, -4, 32767, -32768};
    module.instruments = {looped, oneShot};
    return module;
}

TEST(XmWriter, SmallModuleReadsBackThroughLibxmp) {
    const XmModule module = smallModule();
    const std::vector<uint8_t> bytes = encodeXm(module);
    xmp_context context = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())), 0);
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    const xmp_module& mod = *info.mod;
    EXPECT_STREQ(mod.name, "writer test");
    EXPECT_EQ(mod.len, 3);
    EXPECT_EQ(mod.xxo[0], 1);
    EXPECT_EQ(mod.xxo[1], 0);
    EXPECT_EQ(mod.chn, 2);
    ASSERT_GE(mod.pat, 2);  // libxmp may add a blank pattern of its own
    EXPECT_EQ(mod.spd, 3);
    EXPECT_EQ(mod.bpm, 140);
    ASSERT_EQ(mod.ins, 2);
    EXPECT_EQ(mod.xxp[0]->rows, 16);
    EXPECT_EQ(mod.xxp[1]->rows, 32);

    const xmp_event& note = mod.xxt[mod.xxp[1]->index[1]]->event[5];
    EXPECT_EQ(note.note, 60 + 12);  // libxmp numbers notes an octave above XM
    EXPECT_EQ(note.ins, 2);
    EXPECT_EQ(note.fxt, 0x04);
    EXPECT_EQ(note.fxp, 0x53);

    EXPECT_STREQ(mod.xxi[0].name, "looped");
    EXPECT_EQ(mod.xxi[0].rls, 2 * 512);  // libxmp keeps the XM fadeout doubled
    EXPECT_EQ(mod.xxi[0].aei.npt, 4);
    EXPECT_EQ(mod.xxi[0].aei.sus, 2);
    EXPECT_EQ(mod.xxi[0].aei.data[2], 10);  // second point's tick
    EXPECT_EQ(mod.xxi[0].aei.data[3], 64);
    const xmp_subinstrument& sub = mod.xxi[0].sub[0];
    EXPECT_EQ(sub.vol, 48);
    EXPECT_EQ(sub.xpo, 12);
    EXPECT_EQ(sub.fin, -16);
    EXPECT_EQ(sub.pan, 200);

    for (int i = 0; i < 2; ++i) {
        const xmp_sample& sample = mod.xxs[mod.xxi[i].sub[0].sid];
        const std::vector<int16_t>& source = module.instruments[static_cast<std::size_t>(i)].sample.data;
        ASSERT_EQ(sample.len, static_cast<int>(source.size()));
        ASSERT_TRUE(sample.flg & XMP_SAMPLE_16BIT);
        const int16_t* data = reinterpret_cast<const int16_t*>(sample.data);
        for (std::size_t k = 0; k < source.size(); ++k) ASSERT_EQ(data[k], source[k]) << "sample " << i << " at " << k;
    }
    const xmp_sample& loopedSample = mod.xxs[mod.xxi[0].sub[0].sid];
    EXPECT_TRUE(loopedSample.flg & XMP_SAMPLE_LOOP);
    EXPECT_EQ(loopedSample.lps, 100);
    EXPECT_EQ(loopedSample.lpe, 300);
    EXPECT_FALSE(mod.xxs[mod.xxi[1].sub[0].sid].flg & XMP_SAMPLE_LOOP);
    xmp_release_module(context);
    xmp_free_context(context);
}

}  // namespace
