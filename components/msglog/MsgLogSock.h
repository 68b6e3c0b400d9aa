// CMsgLogSock ("KWMsgLog"): the message log. While started it watches the bus (KWSetMonitor) and
// writes one UTF-8 line per request and one per answer into its file, indented by nesting depth,
// leaving out the commands of its filter and its own. Stopped, the bus tells it nothing.
//
//   KWMsgLog /Col,<n>        texts longer than n characters are cut (0: whole; the default)
//   KWMsgLog /Fileout,[/Desktop|/Document,]<file>   where it writes ("\" is a separator too); a relative
//                            name lies in the desktop or documents folder, else the user folder
//   KWMsgLog /CmdFilter,<name>,...   commands left out (the form without names keeps none out)
//   KWMsgLog /Start, /Close  start (a fresh file) and stop
// A refusal answers -10 with its reason.
#pragma once

#include "core/KWFileAppend.h"
#include "core/KWRequest.h"
#include "core/KWSock.h"
#include "core/KWStr.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class CMsgLogSock : public CKWSock {
public:
    CMsgLogSock();
    ~CMsgLogSock() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // The monitor's work: one line for the request or its answer.
    void Write(const KWBusTraffic& traffic);

private:
    int32_t Start(CKWStr& result);
    void Close();
    std::string FileFor(std::u16string_view arguments) const;

    std::string m_file;
    std::size_t m_width = 0;
    std::unordered_set<std::u16string> m_filter; // lower case
    CKWAppendFile m_log;
};
