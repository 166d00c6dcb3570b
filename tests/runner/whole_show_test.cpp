// The whole show on the virtual machine, from the first line of output to
// "quboz": the parts in order, each ending at its end mark, and the keys
// between parts from any part.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "runner/part_table.h"
#include "support/virtual_show.h"

namespace {

struct PartSpan {
    int32_t part;
    uint32_t first;
    uint32_t last;
};

// The runs of consecutive refreshes spent in one part, in order.
std::vector<PartSpan> partSpans(const std::vector<RefreshRecord>& records) {
    std::vector<PartSpan> spans;
    for (const RefreshRecord& record : records) {
        if (record.part < 0) continue;
        if (spans.empty() || spans.back().part != record.part || spans.back().last + 1 != record.refresh) {
            spans.push_back({record.part, record.refresh, record.refresh});
        } else {
            spans.back().last = record.refresh;
        }
    }
    return spans;
}

class WholeShow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("zumtrack.xm") || !std::filesystem::exists("gfx/digi.tga")) {
            GTEST_SKIP() << "run from the generated show folder";
        }
    }
};

TEST_F(WholeShow, PlaysEveryPartToItsEndMark) {
    ShowRun run = runShowVirtually({}, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Loading music\nquboz\n");
    ASSERT_EQ(partCount, 6);

    const int32_t endMarks[6][2] = {{5, 62}, {8, 15}, {9, 62}, {14, 62}, {18, 62}, {24, 62}};
    std::vector<PartSpan> spans = partSpans(run.refreshes);
    ASSERT_EQ(spans.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(spans[i].part, i);
        // A record holds the clock as the part read it while drawing; the
        // refresh that ends its last frame brings the mark, and it returns.
        // The next part draws its first frame in that refresh, so its first
        // record holds the mark. No key was pressed, so the last part, too,
        // can only have returned at its mark.
        const RefreshRecord& last = run.refreshes[spans[i].last];
        int32_t mark = endMarks[i][0] * 64 + endMarks[i][1];
        EXPECT_LT(last.position * 64 + last.row, mark) << "part " << i;
        if (i + 1 < 6) {
            const RefreshRecord& after = run.refreshes[spans[i + 1].first];
            EXPECT_GE(after.position * 64 + after.row, mark) << "part " << i;
        }
    }
    // The title comes first. No refresh passes between two parts (each part
    // shows its first frame in the refresh after the last one's last frame)
    // nor after the last part.
    EXPECT_GT(spans[0].first, 500u);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(spans[i].first, spans[i - 1].last + 1) << "part " << i;
    EXPECT_EQ(run.refreshes.size(), spans[5].last + 1);
}

TEST_F(WholeShow, PlusInEveryPartSkipsThroughTheTable) {
    // The title ends near refresh 570; "+" then every 150 refreshes.
    VirtualMachineOptions options;
    for (uint32_t refresh = 700; refresh < 700 + 6 * 150; refresh += 150) options.keys.push_back({refresh, '+'});
    ShowRun run = runShowVirtually({}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Loading music\nquboz\n");
    std::vector<PartSpan> spans = partSpans(run.refreshes);
    ASSERT_EQ(spans.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(spans[i].part, i);
    EXPECT_LT(run.refreshes.size(), 700u + 6 * 150 + 20) << "no part waited for its end mark";
}

TEST_F(WholeShow, EscapeInPartThreeEndsTheShow) {
    VirtualMachineOptions options;
    ShowRun untouched = runShowVirtually({}, options);
    std::vector<PartSpan> spans = partSpans(untouched.refreshes);
    ASSERT_GE(spans.size(), 3u);
    uint32_t duringThree = (spans[2].first + spans[2].last) / 2;

    options.keys = {{duringThree, 27}};
    ShowRun run = runShowVirtually({}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Loading music\nquboz\n");
    std::vector<PartSpan> cut = partSpans(run.refreshes);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2].part, 2);
    EXPECT_LE(cut[2].last, duringThree + 1);
    EXPECT_LE(run.refreshes.size(), duringThree + 4u);
}

}  // namespace
