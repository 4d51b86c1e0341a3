#include "telephony/windows/CallerIdWindows.h"

#include "shellui/CallerId.h"
#include "telephony/windows/popCID큰창.h"
#include "telephony/windows/popOlleh회선관리.h"
#include "telephony/windows/popSMS알림.h"

namespace CallerIdWindows {

void Register()
{
    CallerIdLine::OpenSmsNotice = [](const QString& sender, const QString& text, const QString& seq) {
        popSMS알림::Open(sender, text, seq);
    };
    CallerIdLine::OpenCallerIdWindow = [] { popCID큰창::Show(); };
    CallerIdLine::OpenLineManager = [] { popOlleh회선관리::Open(); };
    // loads the window without showing it when it is not open yet
    CallerIdLine::AddSmsRecipient = [](QString& number) { popCID큰창::instance().개별번호추가(number); };
}

} // namespace CallerIdWindows
