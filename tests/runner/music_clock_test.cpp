// The music clock: the end-mark test and the refresh callback.
#include <gtest/gtest.h>

#include "platform/virtual/virtual_machine.h"
#include "runner/music_clock.h"

namespace {

// One check: the player's position and row, the end mark, and whether musicReached should count
// the mark as reached.
struct ReachedCase {
    int32_t position, row, markPosition, markRow;
    bool reached;
};

TEST(MusicReached, ComparesPositionTimes64PlusRow) {
    // Going by the test's name, position*64+row: 4/70 gives 326, past 5/0's 320, so a row beyond
    // 63 still reaches the next position's mark.
    const ReachedCase cases[] = {
        {4, 63, 5, 0, false}, {5, 0, 5, 0, true},   {5, 62, 5, 62, true},
        {5, 61, 5, 62, false}, {4, 70, 5, 0, true}, {0, 0, 0, 0, true},
        {0x7FFF, 0, 24, 62, true},
    };
    for (const ReachedCase& c : cases) {
        // musicReached reads these globals, so each case sets them before calling it.
        musicPosition = c.position;
        musicRow = c.row;
        EXPECT_EQ(musicReached(c.markPosition, c.markRow), c.reached)
            << c.position << "/" << c.row << " against " << c.markPosition << "/" << c.markRow;
    }
}

TEST(RefreshCallback, CountsAndCopiesZeroWhileNothingPlays) {
    VirtualMachine machine;
    installMachine(&machine);
    ASSERT_TRUE(soundStartUp());
    ASSERT_TRUE(soundInit());
    refreshCount = 41;
    musicPosition = 9;
    musicRow = 9;
    // With sound set up but no module playing, one call raises refreshCount from 41 to 42 and
    // overwrites the nines with zeros.
    refreshCallback();
    EXPECT_EQ(refreshCount, 42);
    EXPECT_EQ(musicPosition, 0);
    EXPECT_EQ(musicRow, 0);
    soundClose();
}

}  // namespace
