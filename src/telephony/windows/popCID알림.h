#pragma once
// The notice of an incoming call: calling and called number, the caller from the address book, a
// memo for the call's row of the call log, and the jump to the freight order entry window.
#include "telephony/windows/CidNoticeFrame.h"

#include <functional>

class rButton;

class popCID알림 : public CidNoticeFrame {
public:
    popCID알림();

    // What an opener does: a new notice for the call (the caller looked up in cid사용자리스트),
    // placed and shown.
    static popCID알림* Open(const QString& callingNumber, const QString& calledNumber, const QString& seq);

    rLabel* 발신번호 = nullptr;
    rLabel* 수신번호 = nullptr;
    rLabel* 회사명 = nullptr;
    rLabel* 담당 = nullptr;
    rLabel* 차량번호 = nullptr;
    rLabel* 톤수 = nullptr;
    rLabel* 활동상태 = nullptr;
    rButton* cmdArr1 = nullptr; // "화물오더입력창 가기"

    void cmdArr_Click(int index);
};
