// What every memory, register and source-line request checks first, and how it words a refusal: the
// target must be connected and stopped, and a refusal is the dictionary's text with its detail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The translated reason why the target cannot be read or written now (not connected, running);
// nothing when it can.
std::optional<std::u16string> Unavailable();
// The dictionary's text of name, then the detail after a blank when there is one.
std::u16string Message(const char16_t* name, std::u16string_view detail = {});
// UTF-8 text, as GDB writes it, for a message.
std::u16string FromUtf8(std::string_view text);

} // namespace kwtarget
