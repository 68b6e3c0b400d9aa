#include "RegisterAssignment.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWStrDic.h"

#include <algorithm>

void CRegisterAssignment::Learn() {
    m_registers.clear();
    m_flags.clear();
    CKWStr mode;
    // Not connected: no register names, and nothing to ask until the phase changes.
    if (m_send(u"KWGETBIOSSTATUS", u"/DebugMode", &mode) < 0 || !EqualsNoCase(mode.c_str(), u"DEBUG")) {
        m_known = true;
        return;
    }
    CKWStr list, flags;
    // Without an answer the names are asked again at the next assignment.
    if (m_send(u"KWCPUREG", u"/REGLIST", &list) < 0 || m_send(u"KWCPUREG", u"/SUPPORTFLAGS", &flags) < 0)
        return;
    const CKWTokenList names(list.c_str(), 0, u',');
    for (int i = 0; i < names.Count(); ++i)
        if (const std::u16string_view name = TrimBlanks(names.GetToken(i)); !name.empty())
            m_registers.push_back(ToLowerAscii(name));
    for (const char16_t letter : flags.View())
        if (letter != u' ')
            m_flags += FoldAsciiCase(letter);
    m_known = true;
}

bool CRegisterAssignment::IsFlag(std::u16string_view name) const {
    return name.size() == 1 && m_flags.find(name[0]) != std::u16string::npos;
}

bool CRegisterAssignment::Names(std::u16string_view name) {
    if (name.empty())
        return false;
    if (!m_known)
        Learn();
    const std::u16string lower = ToLowerAscii(name);
    return IsFlag(name) || std::find(m_registers.begin(), m_registers.end(), lower) != m_registers.end();
}

int32_t CRegisterAssignment::Assign(std::u16string_view name, std::u16string_view value, CKWStr& result) {
    value = TrimBlanks(value);
    if (IsFlag(name))
        return AssignFlag(name[0], value, result);
    // KWCPUREG takes its value up to the next comma outside brackets and quotes, and would drop the rest.
    if (CKWTokenList(CKWStr(value).c_str(), 0, u',').Count() > 1) {
        result = CKWStrDic::Instance().Translate(u"Input_Value_Error");
        return kKWRefused;
    }
    CKWStr arguments(name);
    arguments += u",";
    arguments += value;
    return m_send(u"KWCPUREG", arguments.c_str(), &result);
}

int32_t CRegisterAssignment::AssignFlag(char16_t letter, std::u16string_view value, CKWStr& result) {
    if (value != u"0" && value != u"1") {
        CKWStrDic& dictionary = CKWStrDic::Instance();
        result = dictionary.Translate(u"Input_Value_Error");
        result += u"\n";
        result += dictionary.Translate(u"RegWin_Flag_Value").View();
        result += u" ";
        result += value;
        return kKWRefused;
    }
    CKWStr flags;
    if (const int32_t code = m_send(u"KWCPUREG", u"PSWFLAGS", &flags); code < 0) {
        result = flags;
        return code;
    }
    // "N-C--": the flags set keep their letters, in the target's order, and the one assigned joins or
    // leaves them.
    std::u16string set;
    for (const char16_t flag : m_flags) {
        const bool isSet = std::any_of(flags.View().begin(), flags.View().end(), [&](char16_t shown) { return FoldAsciiCase(shown) == flag; });
        if (flag == letter ? value == u"1" : isSet)
            set += flag;
    }
    CKWStr arguments(u"PSWFLAGS,");
    arguments += set;
    return m_send(u"KWCPUREG", arguments.c_str(), &result);
}
