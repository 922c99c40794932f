#pragma once
// An allocator for large arrays of plain numbers that start as zeros. The
// memory comes from calloc, or for an array of 2 MB or more from a mapping
// of its own: both hand out fresh memory of the system without writing it
// (the system gives it zeroed), and calloc clears memory used before;
// value-initialising the elements then writes nothing more. A
// model array of millions of cells is thus not filled with zeros first and
// with its values right after.
//
// Only the value-initialising construct is empty. A vector with this
// allocator must not grow into capacity it held before (resize after a
// shrink): those elements would keep their old values. Make a new vector
// instead.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = (n == 0 ? 1 : n) * sizeof(T);
    if (bytes >= kLarge) return static_cast<T*>(map_large(bytes));
    void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = (n == 0 ? 1 : n) * sizeof(T);
    if (bytes >= kLarge)
      ::munmap(p, mapped_length(bytes));
    else
      std::free(p);
  }
  // The memory is zero already.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }

 private:
  // Large pages where the system offers them: an array written cell by
  // cell then takes one page fault per 2 MB instead of one per 4 kB, and a
  // page fault costs far more than writing the page. An array of a large
  // page or more is mapped on its own, starting on a large-page boundary,
  // so that only its last part short of a whole large page lies in small
  // pages (calloc's mappings start anywhere and leave up to 4 MB of an
  // array in small pages). Its end is not rounded up to a large page: that
  // page would hold memory the array does not use.
  static constexpr std::size_t kLarge = std::size_t(2) << 20;
  static std::size_t mapped_length(std::size_t bytes) {
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
  }
  static void* map_large(std::size_t bytes) {
    const std::size_t length = mapped_length(bytes);
    void* base = ::mmap(nullptr, length + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t start = (b + kLarge - 1) & ~std::uintptr_t(kLarge - 1);
    // The parts before the boundary and after the array go back.
    if (start > b) ::munmap(base, start - b);
    if (b + kLarge > start) ::munmap(reinterpret_cast<void*>(start + length), b + kLarge - start);
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
  }
};

}  // namespace platform
