#pragma once
// How deep the host's thread is inside the module: in a call that runs frames (a step, a scene
// load, the destruction), and in a call from the module back into the host (the callbacks). A host
// call made while either is under way is re-entrant: the functions the interface forbids there
// refuse it instead of running frames inside a frame. Frame thread only.

namespace Halvorn::AR::Bindings {

class HostCallDepth {
  public:
    bool reentrant() const { return frames_ > 0 || callbacks_ > 0; }
    bool inCallback() const { return callbacks_ > 0; }

    // Held while a call runs frames.
    class Frames {
      public:
        explicit Frames(HostCallDepth& depth) : depth_(depth) { ++depth_.frames_; }
        ~Frames() { --depth_.frames_; }
        Frames(const Frames&) = delete;
        Frames& operator=(const Frames&) = delete;

      private:
        HostCallDepth& depth_;
    };

    // Held while the module calls the host.
    class Callback {
      public:
        explicit Callback(HostCallDepth& depth) : depth_(depth) { ++depth_.callbacks_; }
        ~Callback() { --depth_.callbacks_; }
        Callback(const Callback&) = delete;
        Callback& operator=(const Callback&) = delete;

      private:
        HostCallDepth& depth_;
    };

  private:
    int frames_ = 0;
    int callbacks_ = 0;
};

}  // namespace Halvorn::AR::Bindings
