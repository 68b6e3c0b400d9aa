// Changes of a project's source files or logical folders, told inside the process to whoever watches
// them (the project tree). The bus announces only changes of build targets (KWNotifyChangeProjectSrc),
// so a header, another file or a folder changed by a typed command would otherwise go unseen.
#pragma once

#include <cstdint>
#include <functional>

class CKWSourceListWatch {
public:
    using Handler = std::function<void(int32_t projectId)>;

    // Watches from now until destroyed.
    explicit CKWSourceListWatch(Handler handler);
    ~CKWSourceListWatch();
    CKWSourceListWatch(const CKWSourceListWatch&) = delete;
    CKWSourceListWatch& operator=(const CKWSourceListWatch&) = delete;

    // Tells every watch that the project's list changed.
    static void Announce(int32_t projectId);

private:
    Handler m_handler;
};
