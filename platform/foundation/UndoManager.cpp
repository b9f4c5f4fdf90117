/*
 * Keeps closures on two stacks, where undo and redo each pop the newest entry and run it with a
 * flag raised. Whatever the closure registers meanwhile goes to the stack which that flag selects.
 * Both ignore calls made while either is running.
 */
#include "platform/foundation/UndoManager.h"

#include "platform/foundation/NotificationCenter.h"

namespace platform {

void UndoManager::setLevelsOfUndo(std::size_t levels) {
    levels_ = levels;
    trim(undoStack_);
    trim(redoStack_);
}

void UndoManager::trim(std::deque<Entry>& stack) {
    while (levels_ > 0 && stack.size() > levels_) stack.pop_front();
}

void UndoManager::checkpoint() {
    NotificationCenter::defaultCenter().postNotificationName(kCheckpointNotification, this);
}

void UndoManager::registerUndo(Action action, std::string actionName) {
    if (!action) return;
    Entry entry{std::move(action), std::move(actionName)};
    if (undoing_) {
        redoStack_.push_back(std::move(entry));
        trim(redoStack_);
    } else {
        undoStack_.push_back(std::move(entry));
        trim(undoStack_);
        // An entry registered by a redo leaves the remaining redo entries alone: with two changes
        // undone, redoing one must keep the other.
        if (!redoing_) redoStack_.clear();
    }
    checkpoint();
}

void UndoManager::undo() {
    if (undoStack_.empty() || undoing_ || redoing_) return;
    // Popped before it runs, because the action pushes entries itself.
    Entry entry = std::move(undoStack_.back());
    undoStack_.pop_back();
    undoing_ = true;
    entry.action();
    undoing_ = false;
    checkpoint();
}

void UndoManager::redo() {
    if (redoStack_.empty() || undoing_ || redoing_) return;
    Entry entry = std::move(redoStack_.back());
    redoStack_.pop_back();
    redoing_ = true;
    entry.action();
    redoing_ = false;
    checkpoint();
}

void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    checkpoint();
}

}  // namespace platform
