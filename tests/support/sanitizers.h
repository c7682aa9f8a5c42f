#pragma once

// Which sanitizer the tests were built with: some tests measure or limit what a sanitizer
// changes (speed, memory, descriptors, signals), and skip under it. The address sanitizer's
// build has the undefined-behaviour sanitizer too.

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif

}  // namespace testing_support
