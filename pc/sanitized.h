// Whether this build runs under AddressSanitizer (GCC and clang say it differently).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TIVORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIVORA_ASAN 1
#endif
#endif
