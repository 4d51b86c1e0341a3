#pragma once
// The message boxes of the electronic tax-invoice windows: a notice and a yes/no question.
#include "shell/modMain.h"

#include <QString>

namespace etax {

inline void Tell(const QString& text)
{
    modMain::MsgBox(text, MsgIcon::Question, MsgButtons::Ok);
}
inline bool Ask(const QString& text)
{
    return modMain::MsgBox(text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

} // namespace etax
