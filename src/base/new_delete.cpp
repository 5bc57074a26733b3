// Every allocation of the program goes through here, so that memory running
// out is a run-time fault with the size that was asked for, never a crash.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/fault.h"

namespace {

// Memory kept back from the start for reporting. When memory first runs out
// it is given back, so that the report of that fault (its texts, the log
// record) can still be made. Should the report run out again all the same,
// the mechanism's own box, which needs no memory of ours, tells of it.
constexpr std::size_t kReserveSize = 64 * 1024;
void* g_reserve = std::malloc(kReserveSize);

void ReleaseReserve()
{
    std::free(g_reserve);
    g_reserve = nullptr;
}

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) return p;
    RaiseAllocationFault(size);
}

}  // namespace

void RaiseAllocationFault(std::size_t size)
{
    ReleaseReserve();
    // On the stack: composing the message must not allocate either.
    char message[64];
    std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", size);
    RaisePlatformFault(message);
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
