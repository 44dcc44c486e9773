#pragma once

#include <cstdint>

#include "simd/KernelFamily.h"

namespace platform {

// Stores n words of in, masked by keep, over out where they differ from
// what out holds; widens [first, last] to the columns stored (a few more
// where several are compared at once). Words are 4 bytes in memory order,
// at any alignment.
void StoreChangedWords(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last);

// The variants (kPortable: word by word; kSse2; kAvx2), each storing the
// same words.
using ChangedWordsKernel = void (*)(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last);
const simd::KernelFamily<ChangedWordsKernel>& ChangedWordsVariants();

}  // namespace platform
