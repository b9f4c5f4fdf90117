#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

using platform::UndoManager;

namespace {

// A value whose every change registers its inverse, as a screen's pin moves do.
struct Value {
    UndoManager& undo;
    int v = 0;
    void set(int n) {
        int old = v;
        v = n;
        undo.registerUndo([this, old] { set(old); });
    }
};

}  // namespace

TEST(UndoManager, UndoRegistersRedoAndNewActionClearsRedo) {
    UndoManager um(30);
    Value value{um};
    value.set(1);
    value.set(2);
    um.undo();
    EXPECT_EQ(value.v, 1);
    EXPECT_TRUE(um.canRedo());
    um.redo();
    EXPECT_EQ(value.v, 2);
    EXPECT_EQ(um.undoCount(), 2u);
    um.undo();
    value.set(7);
    EXPECT_FALSE(um.canRedo());
    um.undo();
    um.undo();
    EXPECT_EQ(value.v, 0);
    EXPECT_FALSE(um.canUndo());
}

TEST(UndoManager, KeepsOnlyTheNewestLevels) {
    UndoManager um(30);
    Value value{um};
    for (int i = 1; i <= 31; ++i) value.set(i);
    EXPECT_EQ(um.undoCount(), 30u);
    while (um.canUndo()) um.undo();
    EXPECT_EQ(value.v, 1);  // the first move was dropped
    um.setLevelsOfUndo(5);
    EXPECT_EQ(um.redoCount(), 5u);
}

TEST(UndoManager, RemoveAllAndCheckpoints) {
    UndoManager um;
    Value value{um};
    int checkpoints = 0;
    int token = 0;
    auto obs = platform::NotificationCenter::defaultCenter().addObserver(
        &token, UndoManager::kCheckpointNotification, [&](const platform::Notification& n) {
            if (n.object == &um) ++checkpoints;
        });
    value.set(1);
    um.undo();
    um.removeAllActions();
    EXPECT_FALSE(um.canUndo());
    EXPECT_FALSE(um.canRedo());
    EXPECT_EQ(checkpoints, 4);  // register, undo (with its redo registration), remove all
    platform::NotificationCenter::defaultCenter().removeObserver(obs);
}
