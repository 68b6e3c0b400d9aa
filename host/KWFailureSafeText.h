// Text built in a fixed buffer and written to a file descriptor with nothing but write(2): what the
// failure handler uses, where no allocation, lock or locale may be touched. A full buffer is written
// out and filled again, so a long text costs several writes but never fails for its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CKWSafeText {
public:
    explicit CKWSafeText(int fd) : m_fd(fd) {}
    ~CKWSafeText() { Flush(); }
    CKWSafeText(const CKWSafeText&) = delete;
    CKWSafeText& operator=(const CKWSafeText&) = delete;

    CKWSafeText& Add(std::string_view text);
    CKWSafeText& Add(char c);
    CKWSafeText& Decimal(int64_t value);
    CKWSafeText& Hex(uint64_t value);
    // The text with "\" and line feeds written as "\\" and "\n", so that it stays on its line.
    CKWSafeText& Escaped(std::string_view text);
    void Flush();

private:
    int m_fd;
    std::size_t m_used = 0;
    char m_buffer[4096];
};

// The length of a 0-ended text, without the C library.
std::size_t SafeLength(const char* text);
