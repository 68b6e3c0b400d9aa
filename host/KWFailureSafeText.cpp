#include "KWFailureSafeText.h"
#include "KWFailureRecord.h"

#include <unistd.h>

#include <cerrno>

CKWSafeText& CKWSafeText::Add(std::string_view text) {
    for (const char c : text)
        Add(c);
    return *this;
}

CKWSafeText& CKWSafeText::Add(char c) {
    if (m_used == sizeof m_buffer)
        Flush();
    m_buffer[m_used++] = c;
    return *this;
}

CKWSafeText& CKWSafeText::Decimal(int64_t value) {
    char digits[24];
    int count = 0;
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        Add('-');
    while (count > 0)
        Add(digits[--count]);
    return *this;
}

CKWSafeText& CKWSafeText::Hex(uint64_t value) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    while (count > 0)
        Add(digits[--count]);
    return *this;
}

CKWSafeText& CKWSafeText::Escaped(std::string_view text) {
    kwfailure::EscapeRecordText(text, [this](char c) { Add(c); });
    return *this;
}

void CKWSafeText::Flush() {
    std::size_t done = 0;
    while (done < m_used) {
        const ssize_t written = write(m_fd, m_buffer + done, m_used - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break; // a full disk loses the rest; nothing better can be done here
        done += std::size_t(written);
    }
    m_used = 0;
}

std::size_t SafeLength(const char* text) {
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
