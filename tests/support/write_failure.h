#pragma once
// Makes file writes fail for the lifetime of the guard, as a full disk would:
// the file-size limit is lowered (works for root too, unlike folder permissions).
// Every file the process writes is limited, the test log included: print nothing
// while it holds.
#include <csignal>
#include <sys/resource.h>

class TFullDiskGuard {
public:
    explicit TFullDiskGuard(rlim_t maxBytes = 16)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);   // EFBIG instead of the signal
        rlimit r = saved;
        r.rlim_cur = maxBytes;
        ok = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~TFullDiskGuard()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    TFullDiskGuard(const TFullDiskGuard &) = delete;
    TFullDiskGuard &operator=(const TFullDiskGuard &) = delete;
    bool Active() const { return ok; }

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
    bool ok = false;
};
