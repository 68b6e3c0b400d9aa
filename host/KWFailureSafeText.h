// Text built in fixed buffers and written with nothing but write(2): what the failure handler and the
// editor's saver use, where no allocation, lock or locale may be touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes every byte, again after an interruption; false when the file took fewer (a full disk).
bool WriteAllSafely(int fd, std::string_view bytes);

// A text written to a file descriptor through a buffer. A full buffer is written out and filled again,
// so a long text costs several writes but never fails for its length.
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

// A 0-ended name put together in a buffer the caller owns; what does not fit is left out, and Fits
// says so (a name cut short must not be opened).
class CKWSafeName {
public:
    CKWSafeName(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) { m_buffer[0] = 0; }

    CKWSafeName& Add(std::string_view text);
    // Zero-padded to width digits (names that sort by number), or as long as it needs with width 0.
    CKWSafeName& Decimal(uint64_t value, int width = 0);

    bool Fits() const { return m_fits; }
    const char* Text() const { return m_buffer; }
    std::string_view View() const { return {m_buffer, m_used}; }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_used = 0;
    bool m_fits = true;
};
