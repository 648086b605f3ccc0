// The page's operator new and delete: malloc and free, and the end of the
// program when memory runs out, as the library's own ends it (the page
// catches no exceptions). The library's operator new asks the new-handler
// for room first, a call through a function pointer that Asyncify must
// assume can reach one of the page's waits, so every allocation, and every
// function that allocates, would carry Asyncify's code. Nothing in the page
// sets a new-handler.
#include <algorithm>
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  if (void* p = std::malloc(std::max<std::size_t>(size, 1))) return p;
  std::abort();
}

void* operator new(std::size_t size, std::align_val_t align) {
  const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
  // aligned_alloc takes a size that is a multiple of the alignment.
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded)) return p;
  std::abort();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
