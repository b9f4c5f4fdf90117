#pragma once
// Records actions that can be taken back. Each recorded action is the closure that undoes a change;
// running it while undoing registers its inverse (the redo), running a redo registers the undo
// again. A new action recorded outside undo and redo clears the redo list. At most `levelsOfUndo`
// actions are kept (0: no limit); the oldest are dropped. Every change of the lists posts
// kCheckpointNotification with the manager as object. Main thread only.
#include <deque>
#include <functional>
#include <string>

namespace platform {

class UndoManager {
public:
    static constexpr const char* kCheckpointNotification = "UndoManagerCheckpointNotification";
    using Action = std::function<void()>;

    UndoManager() = default;
    explicit UndoManager(std::size_t levels) : levels_(levels) {}
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    std::size_t levelsOfUndo() const { return levels_; }
    // Lowering the levels drops the oldest actions beyond the new limit.
    void setLevelsOfUndo(std::size_t levels);

    // Records the action that undoes the change just made. While undoing it becomes a redo.
    void registerUndo(Action action, std::string actionName = {});
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    void undo();
    void redo();
    void removeAllActions();
    std::size_t undoCount() const { return undoStack_.size(); }
    std::size_t redoCount() const { return redoStack_.size(); }
    std::string undoActionName() const { return undoStack_.empty() ? std::string() : undoStack_.back().name; }
    std::string redoActionName() const { return redoStack_.empty() ? std::string() : redoStack_.back().name; }

private:
    struct Entry {
        Action action;
        std::string name;
    };
    void trim(std::deque<Entry>& stack);
    void checkpoint();

    std::size_t levels_ = 0;
    std::deque<Entry> undoStack_, redoStack_;
    bool undoing_ = false, redoing_ = false;
};

}  // namespace platform
