/*
 * Submit appends work under the queue's lock and wakes the one thread, run takes items from the
 * front, and finish marks them done and wakes their waiters.
 */
#include "vision/WorkQueue.hpp"

namespace vision {

bool WorkQueue::Item::done() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

void WorkQueue::Item::wait() const {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return done_; });
}

// The new thread uses the lock, queue and flag at once, so thread_ must stay the last member
// declared.
WorkQueue::WorkQueue() : thread_([this] { run(); }) {}

WorkQueue::~WorkQueue() {
    std::deque<std::shared_ptr<Item>> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(items_);
    }
    cv_.notify_all();
    thread_.join();
    // Without this, a caller waiting on a dropped item would block forever.
    for (const auto& item : dropped) finish(*item);
}

std::shared_ptr<const WorkQueue::Item> WorkQueue::Submit(std::function<void()> work) {
    auto item = std::make_shared<Item>();
    item->work_ = std::move(work);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            finish(*item);
            return item;
        }
        items_.push_back(item);
    }
    cv_.notify_one();
    return item;
}

void WorkQueue::finish(Item& item) {
    {
        const std::lock_guard<std::mutex> lock(item.mutex_);
        item.done_ = true;
        // Releases what the work captured, even while a caller keeps the item.
        item.work_ = nullptr;
    }
    item.cv_.notify_all();
}

void WorkQueue::run() {
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !items_.empty(); });
            // The destructor empties the queue as it sets the flag, so going on to front() would
            // read an empty deque.
            if (stopping_) return;
            item = std::move(items_.front());
            items_.pop_front();
        }
        // Runs with the queue's lock released, so even the work itself can call Submit.
        if (item->work_) item->work_();
        finish(*item);
    }
}

}  // namespace vision
