#pragma once
// The shell's main module: the shared globals, the database openers, the message service and the
// small shared procedures. Flags are 16-bit integers holding -1 for yes and 0 for no.
//
// Where each old module lives (the old main module is spread over several headers, each beside
// the code it needs):
//   modMain  shell/modMain.h            globals, openers, message service, small procedures, resets
//            shell/MenuRights.h         menu tree and the user's rights cache
//            shell/modUpdate.h          version and update check
//            shellui/Startup.h          Main, FinishStartup, launcher fields
//            shellui/frmMain.h          transport-history window slots
//            controls/GridExport.h      grid export to CSV and Excel
//            printing/modPrint.h        print range and page globals
//            invoicing/TaxInvoiceSms.h  SMS through the tax-invoice service
//   Func     shell/Func.h, shell/MenuRights.h (CheckMenuRight)
//   modINI shell/modINI.h · modRegistry shell/modRegistry.h · modFTP shell/modFTP.h ·
//   modGPS shell/modGPS.h · modPush shell/modPush.h · terminateProcess shell/modUpdate.h ·
//   modSpread controls/modSpread.h · modSpdSearch, modIME controls/modSpdSearch.h ·
//   modPrint printing/modPrint.h · modTab, modIMEForce, modWin8_1_TextBox_Err_Check shellui/Startup.h ·
//   modEncode, modFileCommon, modLoadPNG, modRotate, modMail util/<name>.h · modXroshot shellui/modXroshot.h
// The data layer (DbConnection, Recordset, Runner) is shell/Db.h; the VB value rules shell/Vb.h.
#include "shell/Db.h"
#include "shell/Seams.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;

namespace modMain {

// ---- connections and shared recordsets (only the openers create and replace them) ----
extern DbConnectionPtr gCentralDb;  // Z_IVERIDIZOV
extern DbConnectionPtr gVacsDb;     // VACS
extern DbConnectionPtr gCompanyDb;  // E_COMP_<name>, or the local file after OpenLocalAccessDatabase
extern DbConnectionPtr gPostcodeDb; // the local postcode file
extern DbConnectionPtr gAuxDb1, gAuxDb2;
extern RecordsetPtr gRs1, gRs2, gRs3, gRs4, gRs5;
extern QString gSqlText; // the shared statement text

// ---- connection state ----
extern short gNoErrorTrap;     // -1: errors are not trapped (launcher start, Shift at login)
extern short gDbConnected;
extern short gCompanyDbReady;  // the data-error pattern retries only while -1
extern short gCopyCompanyMaster;
extern QString gCompanyDbServer, gCompanyDbCatalog, gCompanyDbLogin, gCompanyDbPassword;

// ---- company and user ----
extern QString gCompanyId, gAuthNo, gLoginId, gUserName, gUserContact, gCompanyName;
extern QString gVirtualAccount, gBankName, gAccountNo, gAccountHolder, gCompanyMobile;
extern QString gUserTradeName, gBusinessNo, gOrderBusinessNo, gUserEmail;
extern QString gTaxInvoiceCorpNo, gTaxInvoiceUserId, gTaxInvoicePassword;

// ---- identities and settings ----
extern QString gSettingIniPath;
extern QString gMachineGuid;   // 36 characters
extern QString gScratchTable;  // 35 characters
extern QString gScratchTable2; // 36 characters
extern short gDialogConfirmed, gNewUserRegistered;
extern short gSuppressResize;
extern int32_t gRowHeight;

// ---- caller-ID line ----
extern short gCidOn;
extern QString gCidStateText, gMyLineNumber, gTelApiKey, gTelApiFlag;

// ---- mail and upload ----
extern QString gMailTo, gMailFrom, gMailFromName, gMailTitle;
extern uint8_t gFtpTransferState; // 0 running or done, 1 failed, 2 cancelled by the user
extern quint32 gFtpStartTick;

// Puts every global of this module back to its state before start-up (closes nothing that others hold).
void ResetGlobals();
// ResetGlobals, then the reset of every library that registered one (their globals, caches and
// windows): what the test fixtures call between tests.
void ResetAllGlobals();
// Registers a library's reset, from the file that holds its globals (so it is there whenever they
// are). Returns true so that it can initialise a file-level constant.
bool AtReset(void (*reset)());

// ---- program folder, clock, desktop ----
// $VELQUEN_HOME when set, else the executable's folder.
QString ProgramFolder();
// Setting.ini in the program folder.
QString SettingIniPath();
QDateTime Now();
QDate Today();
quint32 TickCount();
void DoEvents();
void EndProgram(int code = 0);
// True once EndProgram ran (the real program has left by then; tests go on).
bool ProgramEnded();

// ---- message service: title "Velquen" always ----
MsgResult MsgBox(const QString& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok);
// Information icon, OK button.
void ShowInfoMessage(const QString& text);
// The one message for a web entry whose server address is not configured: the clerk is told to ask the
// administrator (the settings are named in the README, not to the clerk); warning icon.
QString NoWebAddressText(const QString& page, const QString& entry);
// The same message for any other service: "<service>의 주소가 설정되어 있지 않아 <outcome>." and the
// line asking for the administrator; `outcome` is the clause that ends the sentence ("출금을 요청할 수 없습니다").
QString NoAddressText(const QString& service, const QString& outcome);
void ShowNoWebAddress(const QString& page, const QString& entry);

// ---- database openers (three attempts each; counter passed holding 0) ----
// When the last connection an opener tried was refused for its encryption (velquen.conf's db/sslmode,
// db/sslrootcert): what to tell the user; empty otherwise.
QString OpenRefusalText();
void OpenCentralDatabases(short& counter);
// Begins opening the central and VACS connections (it needs no application object), reading the row
// of the company Setting.ini names and opening the database that row names; the first attempts of
// the central and company openers take what fits instead of opening their own.
void StartOpeningCentralDatabases();
// `meanwhile` runs on this thread while the first attempt's server starts its session.
void OpenCompanyDatabase(short& counter, const QString& ignored, const std::function<void()>& meanwhile = {});
void OpenLocalAccessDatabase();
// A connection of its own to the central database, with the program's settings; check IsOpen().
DbConnectionPtr OpenCentralConnection();
// "host,port" of a company record split; port 0 when none is given.
void SplitServer(const QString& server, QString& host, int& port);

// ---- company profile: the central company record and the default business profile ----
// Each reads its row through the runner into the globals (name, accounts, tax-invoice account;
// trade name, business number, mobile, e-mail). False when the runner gave up.
bool LoadCompanyRecord(Runner& run);
bool LoadDefaultProfile(Runner& run);

// ---- identities ----
// 16 GUID bytes as they lie in memory to 8-4-4-4-12 upper-case hex.
QString GuidText(const QByteArray& bytes16);
QString MakeMachineGuid();
QString MakeScratchGuid();
// Registry paths of the two per-user identities.
extern const char* const kTempDbKey;      // HKCU\Software\BRENMOOR\TempDB
extern const char* const kMachineGuidKey; // HKCU\Software\BRENMOOR\MachineGuid
// TempDB: made when empty, then read into gScratchTable (35 characters) and gScratchTable2.
// False when the name could not be made (the program has ended).
bool LoadScratchTableNames();
// The installation identifier: made when empty, then read into gMachineGuid (36 characters).
void LoadMachineGuid();
// Writes the seven default keys of a new Setting.ini.
void CreateDefaultSettings(const QString& path);

// ---- small shared procedures ----
void EnterKeyToTab(short& keyCode);
// "yyyy-mm" from the first date's month through the last date, month by month; empty for an empty
// or invalid first date.
QStringList MonthList(const QDate& first, const QDate& last);
void FillMonthList(QComboBox& list, const QDate& first, const QDate& last);
QString RandomAlnum(const short& count);
void OnLedgerEntryDeleted(double serial);
void OnLedgerEntryWritten(const QString& date, const QString& party, double amount);

} // namespace modMain
