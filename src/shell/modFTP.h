#pragma once
#include <QString>

namespace modFTP {

// GET of the address; the body decoded from code page 949, or empty text when nothing came back.
QString HttpGetText(const QString& url);

} // namespace modFTP
