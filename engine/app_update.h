// A newer version of the application that the platform holds ready (on the page: a new build
// that its service worker has fetched and checked whole). The back end offers it, with what
// taking it does; the application shows the offer and takes it when the player asks. Taking it
// ends this run, so the application keeps what it must first.
#pragma once

#include <functional>
#include <utility>

namespace engine {

class AppUpdate {
  public:
    using Take = std::function<void()>;

    /// The back end: a new version is ready; `take` switches to it (and may end the run).
    void Offer(Take take) { take_ = std::move(take); }
    /// Whether a new version waits to be taken.
    bool Offered() const { return static_cast<bool>(take_) && !taken_; }
    /// Asks the back end to switch to the new version, once; nothing when none is offered.
    void TakeNow() {
        if (!Offered()) return;
        taken_ = true;
        take_();
    }
    bool Taken() const { return taken_; }

  private:
    Take take_;
    bool taken_ = false;
};

}  // namespace engine
