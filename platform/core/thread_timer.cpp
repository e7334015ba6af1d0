#include "platform/thread_timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {
namespace {

class ThreadTimer final : public PeriodicTimer {
public:
    ThreadTimer(uint32_t periodMs, std::function<void()> tick) : tick_(std::move(tick)) {
        thread_ = std::thread([this, periodMs] { run(std::chrono::milliseconds(periodMs)); });
    }
    ~ThreadTimer() override { stop(); }

    // The stop flag is set under a private mutex that the callback never holds,
    // and the join happens outside it: stopping can never deadlock with a lock
    // the callback takes, as long as the caller does not hold that lock.
    void stop() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
        running_ = false;
    }
    bool running() const override { return running_; }

private:
    void run(std::chrono::milliseconds period) {
        auto next = std::chrono::steady_clock::now() + period;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            if (wake_.wait_until(lock, next, [this] { return stopping_; })) break;
            lock.unlock();
            tick_();
            lock.lock();
            next += period;
            auto now = std::chrono::steady_clock::now();
            if (next < now) next = now + period;  // skip missed periods instead of bursting
        }
    }

    std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<PeriodicTimer> startThreadTimer(uint32_t periodMs, std::function<void()> tick) {
    return std::make_unique<ThreadTimer>(periodMs, std::move(tick));
}

}  // namespace plat
