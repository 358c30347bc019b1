/*
 * Move-only owner of a POSIX descriptor, with -1 meaning none; the destructor, Reset and move
 * assignment close what it holds, while Release hands the descriptor out without closing it.
 */
#pragma once
// Owns one file descriptor.
#include <unistd.h>
#include <utility>

class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd) : descriptor(fd) {}
    ~TUniqueFd() { Reset(); }
    TUniqueFd(const TUniqueFd &) = delete;
    TUniqueFd &operator=(const TUniqueFd &) = delete;
    TUniqueFd(TUniqueFd &&o) noexcept : descriptor(o.Release()) {}
    TUniqueFd &operator=(TUniqueFd &&o) noexcept
    {
        // Self-move is checked so Reset does not close the descriptor about to be taken.
        if (this != &o) {
            Reset();
            descriptor = o.Release();
        }
        return *this;
    }

    int Get() const { return descriptor; }
    bool Valid() const { return descriptor >= 0; }
    int Release() { return std::exchange(descriptor, -1); }
    void Reset()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

private:
    int descriptor = -1;
};
