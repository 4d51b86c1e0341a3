#pragma once
// The actions of the client window on one client that run at once, without the window's save:
// the client's shipper web login (central 화주아이디, copied into 거래처정보.화주아이디/화주비밀번호)
// and the client's caller-ID numbers (cid사용자리스트, 구분 "주선사", 업체명 = the client name).
// Messages, questions and refusals are those of the client window; each returns true when it
// changed something.
//
//   ClientWebLogin::ResetShipperPassword(selectedClient);
//   ClientWebLogin::RegisterOrDeleteShipperId(selectedClient, 화주아이디->TextVal());
//   ClientWebLogin::AddCallerIdNumber(*cidList_, *sp1, 거래처명->TextVal(), 담당자->TextVal(), this,
//       {&CID전화번호, &CID업체명, &CID담당자, &CID메모, &CID추가여부});
//   ClientWebLogin::DeleteCallerIdNumber(*sp1, 거래처명->TextVal());
//   ClientWebLogin::LoadCallerIdNumbers(*cidList_, *sp1, key);   // when a client is loaded
//
// The numbers load through their own ListLoad: after a load that failed, an added number loads the
// whole list again instead of adding its row to what the grid holds.
//
// The reset password is the installation setting shipper/default_password (velquen.conf); when it
// is not set the reset is refused.
#include "masterdata/popCID추가.h"

#include <QString>

class ListLoad;
class QWidget;
class Spread;

namespace ClientWebLogin {

// The setting's key, and its value (empty when not set).
inline const QString kDefaultPasswordKey = QStringLiteral("shipper/default_password");
QString DefaultShipperPassword();

bool ResetShipperPassword(const QString& selectedClient);
bool RegisterOrDeleteShipperId(const QString& selectedClient, const QString& shipperId);

// sp1: four columns "전화번호", "업체명", "담당자", "메모". SetUpCallerIdGrid gives it that layout.
void SetUpCallerIdGrid(Spread& sp1);
void LoadCallerIdNumbers(const ListLoad& list, Spread& sp1, const QString& clientName);
// window: the client window (owner of the hand-over variables `vars`, also registered as the
// pop-up's "거래처" target while it lives).
bool AddCallerIdNumber(const ListLoad& list, Spread& sp1, const QString& clientName, const QString& contact,
                       QObject* window, const popCID추가::HandOver& vars, QWidget* parent = nullptr);
bool DeleteCallerIdNumber(Spread& sp1, const QString& clientName);

} // namespace ClientWebLogin

// The caller-ID address book rows shared by the client and vehicle windows.
namespace CallerIdBook {

// The number as stored (Telephony::BookNumber).
QString StoredNumber(const QString& typed);
// The numbers of one name and kind ("주선사", "차량") into the four columns of sp1, through `list`
// (emptied, and known as not loaded, when the read fails).
void LoadList(const ListLoad& list, Spread& sp1, const QString& name, const QString& kind);
// One number added at the end of sp1. The first column shows the number through the phone filter;
// its tag holds the number as stored.
void AppendRow(Spread& sp1, const QString& number, const QString& name, const QString& contact, const QString& memo);
// True when a row with that 수신번호 and 업체명 exists (the duplicate rule).
bool Exists(const QString& number, const QString& name);
// Refuses a duplicate with "이미 존재하는 번호입니다." (false), else inserts (true).
bool Insert(const QString& number, const QString& kind, const QString& name, const QString& contact,
            const QString& memo);
// Deletes the rows with that 수신번호 and 업체명 (any 구분).
bool Delete(const QString& number, const QString& name);
// The active row of sp1 deleted by its stored number, after the user's yes; false when nothing was.
bool DeleteActiveRow(Spread& sp1, const QString& name);

} // namespace CallerIdBook
