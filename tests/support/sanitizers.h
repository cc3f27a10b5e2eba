#pragma once

// Which sanitizer a test program is built with: g++ says so with macros of its own, clang through
// __has_feature. VANDREL_TEST_ASAN under AddressSanitizer, VANDREL_TEST_TSAN under ThreadSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define VANDREL_TEST_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define VANDREL_TEST_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(VANDREL_TEST_ASAN)
#define VANDREL_TEST_ASAN 1
#endif
#if __has_feature(thread_sanitizer) && !defined(VANDREL_TEST_TSAN)
#define VANDREL_TEST_TSAN 1
#endif
#endif
