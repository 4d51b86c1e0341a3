// velquen: the program. Until the start-up window lands it opens the databases and reports.
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    using namespace modMain;
    gSettingIniPath = ProgramFolder() + "/Setting.ini";
    gCompanyId = modINI::ReadIniValue("서버", "회사아이디", gSettingIniPath);
    gAuthNo = modINI::ReadIniValue("서버", "인증번호", gSettingIniPath);
    short counter = 0;
    OpenCentralDatabases(counter);
    if (gDbConnected == -1) {
        counter = 0;
        OpenCompanyDatabase(counter, QString());
    }
    if (gDbConnected != -1) {
        MsgBox(QStringLiteral("데이터베이스에 접속할 수 없습니다.\n접속상태를 확인해보세요."), MsgIcon::Question);
        return 1;
    }
    std::printf("Velquen: connected to %s\n", qPrintable(gCompanyDbCatalog));
    return 0;
}
