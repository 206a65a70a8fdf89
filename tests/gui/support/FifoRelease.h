#pragma once
// Opens a FIFO for writing once a bound passes, so that a reader that blocked
// on it (in open() or read()) comes free and the test ends by itself.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace qoma::guitest {

class FifoRelease {
public:
    explicit FifoRelease(QByteArray path)
        : path_(std::move(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(3), [this] { return finished_; })) return;
              const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          })
    {}
    ~FifoRelease()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace qoma::guitest
