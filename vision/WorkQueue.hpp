#pragma once
// One background thread running work items in the order they were submitted. An item can be
// polled or waited for; the queue's destructor drops the items not yet started and joins the
// thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vision {

class WorkQueue {
  public:
    class Item {
      public:
        bool done() const;
        // Blocks until the item has run (or was dropped).
        void wait() const;

      private:
        friend class WorkQueue;
        std::function<void()> work_;
        mutable std::mutex mutex_;
        mutable std::condition_variable cv_;
        bool done_ = false;
    };

    WorkQueue();
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    std::shared_ptr<const Item> Submit(std::function<void()> work);

  private:
    void run();
    static void finish(Item& item);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Item>> items_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vision
