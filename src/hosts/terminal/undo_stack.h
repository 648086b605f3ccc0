// Every step that changes the terminal or the process pushes its own undo;
// Unwind runs them in reverse, once. The one way back, whatever the way out.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace hosts::terminal {

class UndoStack {
 public:
  UndoStack() = default;
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  ~UndoStack() { Unwind(); }

  void Push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
  void Unwind() {
    while (!steps_.empty()) {
      std::function<void()> undo = std::move(steps_.back());
      steps_.pop_back();
      undo();
    }
  }
  bool empty() const { return steps_.empty(); }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace hosts::terminal
