/*
 * Move-only owner of one POSIX descriptor, where -1 means none. Destruction, Reset and
 * move-assignment close the held descriptor, and Release hands it over without closing it.
 */
#pragma once
// Owns one file descriptor.
#include <unistd.h>
#include <utility>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&o) noexcept : fd_(o.Release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept
    {
        // Without this guard, a self-move would close the descriptor and then keep -1.
        if (this != &o) {
            Reset();
            fd_ = o.Release();
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};
