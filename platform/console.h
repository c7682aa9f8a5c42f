#pragma once

// The console the program was started from, one backend per operating system.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace traktory::console {

// Takes over the console: keys arrive one by one without echo until the program ends,
// however it ends; the original mode comes back on every way out.
void start();

bool input_is_terminal();
bool output_is_terminal();

// Waits up to timeout_ms (without limit when absent) for input and reads what is there:
// the number of bytes, 0 when the time ran out, nullopt when the input is lost.
std::optional<std::size_t> read(std::span<std::uint8_t> buffer, std::optional<int> timeout_ms);

// Writes all bytes; false when the output failed.
bool write(std::string_view bytes);

// Why the last read or write failed.
std::string last_error();

}  // namespace traktory::console
