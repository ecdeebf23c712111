#pragma once
// Takes a fuzz input apart into choices, numbers and strings, front to back. Running out of
// bytes gives zeros and empty strings, so every input, however short, is a valid run.
// (Our own, so that the targets also build with GCC for the replay tests.)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzing {

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t remaining() const { return size_ - at_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool flag() { return byte() & 1; }
    /// A number in [0, n) (0 when n is 0).
    size_t below(size_t n) {
        if (n <= 1) return 0;
        if (n <= 256) return byte() % n;
        uint32_t v = u32();
        return v % n;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    /// Up to `max` bytes: a length byte, then that many bytes.
    std::string text(size_t max) {
        size_t n = byte() % (max + 1);
        n = n < remaining() ? n : remaining();
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzzing
