/*
 * Builds text in fixed buffers for the failure handler: CKWSafeText gathers characters in its own
 * buffer and hands each full buffer to WriteAllSafely, while CKWSafeName fills a buffer the caller
 * owns, keeps it 0-ended and notes when something was cut. CKWSafeText's Decimal borrows
 * CKWSafeName's digit conversion on a stack buffer.
 */
#include "KWFailureSafeText.h"
#include "KWFailureRecord.h"

#include <unistd.h>

#include <cerrno>

bool WriteAllSafely(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        // An interrupted write is tried again; a write that fails or takes nothing ends the loop
        // and leaves the rest unwritten.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

CKWSafeText& CKWSafeText::Add(std::string_view text) {
    for (const char c : text)
        Add(c);
    return *this;
}

CKWSafeText& CKWSafeText::Add(char c) {
    // The buffer is written only once it is full, so the last characters wait for Flush or the
    // destructor.
    if (m_used == sizeof m_buffer)
        Flush();
    m_buffer[m_used++] = c;
    return *this;
}

CKWSafeText& CKWSafeText::Decimal(int64_t value) {
    char digits[24];
    CKWSafeName number(digits, sizeof digits);
    if (value < 0)
        Add('-');
    // 0 - uint64_t(value) gives the magnitude even for the lowest int64_t, whose negation would
    // overflow: -9223372036854775808 gives 9223372036854775808.
    return Add(number.Decimal(value < 0 ? 0 - uint64_t(value) : uint64_t(value)).View());
}

CKWSafeText& CKWSafeText::Hex(uint64_t value) {
    char digits[16];
    int count = 0;
    do {
        // Digits come lowest first and are added in reverse; the do-while makes 0 give "0".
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
    WriteAllSafely(m_fd, {m_buffer, m_used}); // a full disk loses the rest; nothing better can be done here
    m_used = 0;
}

CKWSafeName& CKWSafeName::Add(std::string_view text) {
    for (const char c : text) {
        // One byte is kept for the ending 0: with capacity 4, at most 3 characters fit.
        if (m_used + 1 >= m_capacity) {
            m_fits = false;
            break;
        }
        m_buffer[m_used++] = c;
    }
    m_buffer[m_used] = 0;
    return *this;
}

CKWSafeName& CKWSafeName::Decimal(uint64_t value, int width) {
    char digits[24];
    int count = 0;
    do {
        // The digits fill the array from its end, so padding goes before them: 5 with width 12
        // gives "000000000005".
        digits[sizeof digits - 1 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < int(sizeof digits));
    while (count < width && count < int(sizeof digits))
        digits[sizeof digits - 1 - count++] = '0';
    return Add(std::string_view(digits + sizeof digits - count, std::size_t(count)));
}
