/*
 * Drives the memory commands of a headless application through its command table and checks the
 * records they change. The fixture fills every bin of the Workbench, which is record 0, with
 * constant curves, an Fs of 45.4 and a manufacturer. Each test can then tell a copied memory from
 * an empty one by value. Tests run commands with Invoke, which reports whether the command ran, or
 * with Execute. They then read back records, menu text and enabled or checked state through State.
 * Dialog answers are queued on the fake UI before the command that asks.
 */
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

class MemoryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.app->InitInstance();
        // A measurement on the Workbench: an imported-looking curve and parameters.
        CDocZ& wb = Workbench();
        // All 131072 bins are filled, so the checks at bins 100, 5000 and 100000 in the tests
        // always read fixture values.
        for (std::size_t k = 0; k < 131072; ++k) {
            wb.magnitude[k] = 8.0;
            wb.phase[k] = 0.1;
            wb.resistance[k] = 7.9;
            wb.reactance[k] = 0.8;
        }
        wb.Parameters().Fs = 45.4;
        wb.content.driver.manufacturer = "Acme";
    }

    CDocZ& Workbench() { return h.app->Document().Workbench(); }
    // Slot n is memory n and slot 0 is the Workbench, which is why the Hide All test checks slots
    // 0, 1 and 20.
    CDocZ& Memory(int n) { return h.app->Document().Record(n); }
    bool Invoke(int id) { return h.app->Commands().Invoke(id); }
    CommandUi State(int id) { return h.app->Commands().State(id); }

    test::HeadlessApp h;
};

TEST_F(MemoryCommandsTest, SavingOverwritesWithoutAQuestionAndShowsTheMemory) {
    // A value set beforehand shows that the save replaced the memory: 99 becomes the Workbench's
    // 45.4, and no question is shown first.
    Memory(3).Parameters().Fs = 99.0;
    ASSERT_TRUE(Invoke(cmd::SaveToMemory(3)));
    EXPECT_TRUE(h.ui.Messages().empty());
    EXPECT_EQ(Memory(3).Parameters().Fs, 45.4);
    EXPECT_EQ(Memory(3).content.driver.manufacturer, "Acme");
    EXPECT_EQ(Memory(3).magnitude[5000], 8.0);
    EXPECT_EQ(Memory(3).reactance[100000], 0.8);
    EXPECT_TRUE(Memory(3).used);
    EXPECT_TRUE(Memory(3).visible);
    // Once the memory is visible, its menu item reads Hide and is checked.
    EXPECT_EQ(*State(cmd::ShowMemory(3)).text, "Hide Memory 3   Ctrl+3");
    EXPECT_TRUE(State(cmd::ShowMemory(3)).checked);
}

TEST_F(MemoryCommandsTest, ShowingAMemoryLoadsItIntoTheWorkbenchAndHidingKeepsTheCopy) {
    Invoke(cmd::SaveToMemory(12));
    Invoke(cmd::ShowMemory(12)); // hide
    EXPECT_FALSE(Memory(12).visible);
    // Memory 12 shows Ctrl+Shift+2 as its shortcut, where memory 3 shows Ctrl+3.
    EXPECT_EQ(*State(cmd::ShowMemory(12)).text, "Show Memory 12   Ctrl+Shift+2");
    EXPECT_FALSE(State(cmd::ShowMemory(12)).checked);
    // The Workbench is changed while memory 12 is hidden, so that showing the memory can be seen
    // to overwrite the 10 and the 1.
    Workbench().Parameters().Fs = 10.0;
    Workbench().magnitude[5000] = 1.0;
    Invoke(cmd::ShowMemory(12)); // show: the Workbench takes the memory
    EXPECT_EQ(Workbench().Parameters().Fs, 45.4);
    EXPECT_EQ(Workbench().magnitude[5000], 8.0);
    Invoke(cmd::ShowMemory(12)); // hide again: the Workbench keeps the copy
    EXPECT_EQ(Workbench().Parameters().Fs, 45.4);
    EXPECT_EQ(h.app->View().cursorSlot, 999);
}

TEST_F(MemoryCommandsTest, HideAllHidesTheWorkbenchToo) {
    Invoke(cmd::SaveToMemory(1));
    Invoke(cmd::SaveToMemory(20));
    ASSERT_TRUE(Invoke(cmd::HideAllMemories));
    for (const int slot : {0, 1, 20}) {
        EXPECT_FALSE(h.app->Document().Record(slot).visible) << slot;
    }
    EXPECT_EQ(*State(cmd::ShowWorkbench).text, "Show the Workbench   Ctrl+W");
}

TEST_F(MemoryCommandsTest, ClearingAsksForAMemoryButNotForTheWorkbench) {
    Invoke(cmd::SaveToMemory(5));
    // The first clear is answered Cancel, so memory 5 keeps its 45.4. The second clear finds no
    // queued answer and goes ahead.
    h.ui.QueueAnswer(DialogAnswer::Cancel);
    Invoke(cmd::ClearMemory(5));
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, "Permanently Delete the Contents of this Memory?");
    EXPECT_EQ(Memory(5).Parameters().Fs, 45.4);
    Invoke(cmd::ClearMemory(5)); // the default answer is OK
    EXPECT_EQ(Memory(5).Parameters().Fs, 0.0);
    EXPECT_EQ(Memory(5).magnitude[5000], kEmptyBin);
    EXPECT_TRUE(Memory(5).used); // cleared records stay in use, so their items stay enabled
    EXPECT_FALSE(Memory(5).visible);
    Invoke(cmd::ClearWorkbench);
    // There are two messages, the cancelled question and the accepted one; clearing the Workbench
    // adds none.
    EXPECT_EQ(h.ui.Messages().size(), 2u);
    EXPECT_EQ(Workbench().Parameters().Fs, 0.0);
}

TEST_F(MemoryCommandsTest, ClearAllClearsTheWorkbenchAndTheSymmetrySweepsInEveryMode) {
    Invoke(cmd::SaveToMemory(7));
    // Snapshot 3 is marked used directly, and the clear runs in oscilloscope mode. Clear All
    // therefore reaches memories, Workbench and snapshots outside the impedance modes.
    h.app->Document().Snapshot(3).used = true;
    h.app->Document().Snapshot(3).Fs = 33.0;
    Invoke(cmd::ModeOscilloscope);
    ASSERT_TRUE(Invoke(cmd::ClearAllMemories));
    EXPECT_EQ(h.ui.Messages().back().text, "Permanently Delete the Contents of all Memories?");
    EXPECT_EQ(Memory(7).Parameters().Fs, 0.0);
    EXPECT_EQ(Workbench().Parameters().Fs, 0.0);
    EXPECT_FALSE(h.app->Document().Snapshot(3).used);
}

TEST_F(MemoryCommandsTest, OutsideTheImpedanceModesSingleMemoriesAreLeftAlone) {
    Invoke(cmd::ModeOscilloscope);
    // In oscilloscope mode saving stays enabled but leaves memory 2 at its empty Fs of 0, while
    // showing and clearing memory 2 are disabled.
    EXPECT_TRUE(State(cmd::SaveToMemory(2)).enabled);
    EXPECT_FALSE(State(cmd::ShowMemory(2)).enabled);
    EXPECT_FALSE(State(cmd::ClearMemory(2)).enabled);
    EXPECT_TRUE(State(cmd::ClearAllMemories).enabled);
    Invoke(cmd::SaveToMemory(2));
    EXPECT_EQ(Memory(2).Parameters().Fs, 0.0);
    // Execute runs on an item whose state is disabled, and memory 2 still stays hidden.
    h.app->Commands().Execute(cmd::ShowMemory(2));
    EXPECT_FALSE(Memory(2).visible);
    // While input is running, saving and Hide All are disabled. The flag is reset afterwards so it
    // does not stay set.
    h.State().flags.inputRunning = true;
    EXPECT_FALSE(State(cmd::SaveToMemory(2)).enabled);
    EXPECT_FALSE(State(cmd::HideAllMemories).enabled);
    h.State().flags.inputRunning = false;
}

TEST_F(MemoryCommandsTest, MemoryOneAlsoTogglesInTheTestModes) {
    Invoke(cmd::SaveToMemory(1));
    Invoke(cmd::ModeSymmetry);
    // The save made memory 1 visible, so its toggle hides it in Symmetry mode. Memory 2 was never
    // saved and stays hidden.
    h.app->Commands().Execute(cmd::ShowMemory(1));
    EXPECT_FALSE(Memory(1).visible);
    h.app->Commands().Execute(cmd::ShowMemory(2));
    EXPECT_FALSE(Memory(2).visible);
}

TEST_F(MemoryCommandsTest, AFirstFormatMemoryTakesMagnitudeAndPhaseOnly) {
    // A memory marked as version 1 takes the Workbench's magnitude, 8 at bin 100, but keeps the -5
    // placed in its resistance here.
    Memory(4).version = 1.0;
    Memory(4).resistance[100] = -5.0;
    Invoke(cmd::SaveToMemory(4));
    EXPECT_EQ(Memory(4).magnitude[100], 8.0);
    EXPECT_EQ(Memory(4).resistance[100], -5.0);
}

} // namespace
} // namespace kivo
