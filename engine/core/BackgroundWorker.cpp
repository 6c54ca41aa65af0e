/*
 * Runs posted jobs on one lazily started thread, handing them over through a queue guarded by a
 * mutex. Post wakes the thread, which takes a job under the lock but runs it unlocked, so posting
 * stays possible meanwhile. Empty jobs and non-positive waits are ignored before the worker is
 * even created.
 */
#include "engine/core/BackgroundWorker.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace Halvorn::engine {

namespace {

class Worker {
  public:
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        // A job already running is finished first, so process exit can wait for it.
        if (thread_.joinable()) thread_.join();
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            jobs_.push_back(std::move(job));
            // Started under the lock, so two simultaneous first posts cannot both create a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

    void WaitUntilIdle(int milliseconds) {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [this] { return jobs_.empty() && !running_; });
    }

  private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                running_ = true;
            }
            job();
            // Releases whatever the job captured before the worker counts as idle.
            job = nullptr;
            {
                // Changing the flag under the mutex keeps a waiter from missing the notification
                // between its check and its sleep.
                std::lock_guard lock(mutex_);
                running_ = false;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool running_ = false;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

void BackgroundWorker::Post(std::function<void()> job) {
    if (job) worker().Post(std::move(job));
}

void BackgroundWorker::WaitUntilIdle(int milliseconds) {
    if (milliseconds > 0) worker().WaitUntilIdle(milliseconds);
}

}  // namespace Halvorn::engine
