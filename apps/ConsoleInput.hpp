#pragma once
// Lines typed (or piped) into the program, taken without blocking: between two frames the run
// takes whatever complete lines have arrived and goes on.

#include <string>
#include <vector>

class ConsoleInput {
  public:
    // Reads from `fd` (not owned; standard input in the program).
    explicit ConsoleInput(int fd);

    // The complete lines that have arrived since the last call, without their line ends; at the
    // end of the input an unterminated last line counts as complete. Never blocks.
    std::vector<std::string> TakeLines();
    // True once the end of the input was read (or reading failed).
    bool ended() const { return ended_; }

  private:
    int fd_;
    std::string pending_;
    bool ended_ = false;
};
