/*
 * Keeps scan points in an anonymous memory mapping that grows with mremap, which may move it
 * rather than copy into a new buffer. Every map, resize and unmap goes through a replaceable
 * function, so tests can make them fail. Append tracks the lowest and highest X as points arrive,
 * and a move hands the mapping over, leaving the source empty.
 */
#include "core/windows/scanpoints.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "core/program/seam.h"

namespace {

// One function for mapping, resizing and unmapping, chosen by its arguments. MAP_FAILED is turned
// into nullptr, so callers test a single value.
void *MapMemory(void *old, std::size_t oldBytes, std::size_t newBytes)
{
    if (newBytes == 0) {
        if (old)
            ::munmap(old, oldBytes);
        return nullptr;
    }
    void *p = old ? ::mremap(old, oldBytes, newBytes, MREMAP_MAYMOVE)
                  : ::mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

constinit TSeam<TPointMemoryFunction> memorySeam(&MapMemory);

constexpr std::size_t FirstPoints = 4096;   // one 64 KiB mapping

std::size_t PageRoundedPoints(std::size_t points)
{
    // The page size is read once, on the first call.
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Rounds the byte size up to whole pages. With 4096-byte pages and 16-byte points, 4097 points
    // (65552 bytes) become 69632 bytes, which is 4352 points.
    const std::size_t bytes = (points * sizeof(TScanPoint) + page - 1) / page * page;
    return bytes / sizeof(TScanPoint);
}

}   // namespace

TPointMemoryFunction SetPointMemoryFunction(TPointMemoryFunction memory) { return memorySeam.Set(memory); }

TScanPoints::~TScanPoints() { Clear(); }

// The source keeps its old xLo and xHi, but with its size at zero XExtent ignores them.
TScanPoints::TScanPoints(TScanPoints &&other) noexcept
    : data(std::exchange(other.data, nullptr)), size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)), xLo(other.xLo), xHi(other.xHi)
{
}

TScanPoints &TScanPoints::operator=(TScanPoints &&other) noexcept
{
    if (this != &other) {
        // Releases this array's own mapping before its pointer is overwritten.
        Clear();
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
        xLo = other.xLo;
        xHi = other.xHi;
    }
    return *this;
}

void TScanPoints::Clear()
{
    // Unmapping goes through the same function with a new size of zero; its result is not checked.
    if (data)
        memorySeam.Get()(data, CapacityBytes(), 0);
    data = nullptr;
    size = capacity = 0;
}

bool TScanPoints::Grow(std::size_t points)
{
    if (points <= capacity)
        return true;
    // Keeps points times the point size at or below half the size_t range, so rounding up to whole
    // pages cannot overflow.
    if (points > std::numeric_limits<std::size_t>::max() / sizeof(TScanPoint) / 2)
        return false;
    const std::size_t want = PageRoundedPoints(points);
    void *p = memorySeam.Get()(data, CapacityBytes(), want * sizeof(TScanPoint));
    // On failure data and capacity are left as they were, so the existing points remain.
    if (!p)
        return false;
    data = static_cast<TScanPoint *>(p);
    capacity = want;
    return true;
}

bool TScanPoints::Reserve(std::size_t points) { return Grow(points); }

bool TScanPoints::Append(const TScanPoint &p)
{
    // Grows only when full: to 4096 points first, then by doubling, each size rounded up to pages.
    // Calling Reserve beforehand avoids the remaps.
    if (size == capacity && !Grow(std::max(FirstPoints, capacity * 2)))
        return false;
    data[size] = p;
    // The first point sets both bounds and later points widen them, so reading the extent needs no
    // scan.
    if (size == 0) {
        xLo = xHi = p.X;
    } else {
        xLo = std::min(xLo, p.X);
        xHi = std::max(xHi, p.X);
    }
    ++size;
    return true;
}

bool TScanPoints::XExtent(double &lo, double &hi) const
{
    if (size == 0)
        return false;
    lo = xLo;
    hi = xHi;
    return true;
}

// Does nothing where the C library is not glibc.
void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
