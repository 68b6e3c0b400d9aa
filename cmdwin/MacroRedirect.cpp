#include "MacroRedirect.h"

#include "services/KWQtText.h"

bool CMacroRedirect::Start(const CKWStr& path, bool append) {
    End();
    std::unique_ptr<QFileDevice> file;
    if (append)
        file = std::make_unique<QFile>(ToQString(path));
    else
        file = std::make_unique<QSaveFile>(ToQString(path));
    if (!file->open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly))
        return false;
    m_file = std::move(file);
    m_replacing = !append;
    m_path = path;
    return true;
}

bool CMacroRedirect::End() {
    if (m_file == nullptr)
        return true;
    const std::unique_ptr<QFileDevice> file = std::move(m_file);
    if (m_replacing)
        return static_cast<QSaveFile&>(*file).commit();
    return file->flush() && file->error() == QFileDevice::NoError;
}

void CMacroRedirect::Line(const CKWStr& text) {
    if (m_file == nullptr)
        return;
    m_file->write(QByteArray::fromStdString(text.ToUtf8()));
    m_file->write("\n", 1);
    if (!m_replacing)
        m_file->flush(); // appended as the lines come
}
