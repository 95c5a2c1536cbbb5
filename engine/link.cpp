#include "engine/link.h"

#include <cstdlib>
#include <new>

namespace engine::detail {

namespace {

uint32_t* Grow(uint32_t* array, uint32_t capacity) {
    auto* grown = static_cast<uint32_t*>(std::realloc(array, capacity * sizeof(uint32_t)));
    if (!grown) throw std::bad_alloc();
    return grown;
}

}  // namespace

uint32_t LinkSlots::Acquire() {
    if (freeCount > 0) return freeSlots[--freeCount];
    if (size == capacity) {
        const uint32_t grown = capacity ? capacity * 2 : 1024;
        generation = Grow(generation, grown);
        freeSlots = Grow(freeSlots, grown);
        capacity = grown;
    }
    generation[size] = 1;
    return size++;
}

void LinkSlots::Release(uint32_t slot) {
    ++generation[slot];
    freeSlots[freeCount++] = slot;
}

}  // namespace engine::detail
