/*
 * Runs the caller-ID window: tabs for the address book, the call and message histories and the
 * sending of text messages, a statistics panel, and the day's calls on the right. The constructor
 * builds the widgets with their handlers and then reads the first data. The grids carry database
 * keys and change marks in cell tags, from which the save methods write back. The telephony
 * control owns the recipient list; the grid beside the message only mirrors it. After a send the
 * line's log is read back and copied into sms수발신내역, and a send without an answer is kept through
 * UnsettledSms and looked up in that log before the next one goes.
 */
#include "telephony/windows/popCID큰창.h"

#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/WindowDrag.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/DbFetch.h"
#include "shell/Db.h"
#include "shell/Formats.h"
#include "shell/Func.h"
#include "shell/ListReload.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/CallerId.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"
#include "telephony/windows/UnsettledSms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTextStream>
#include <QWindow>

#include <algorithm>
#include <set>

using namespace modMain;

namespace {

// A QPointer turns null by itself when the window is deleted, be it by closing (WA_DeleteOnClose)
// or together with its parent, so instance() then makes a new one instead of using a dead pointer.
QPointer<popCID큰창>& theWindow()
{
    static QPointer<popCID큰창> w;
    return w;
}
const bool kReset = AtReset([] { popCID큰창::reset(); });

constexpr int kPanelW = 9610, kPanelH = 9615; // the main part; the day list lies right of it
constexpr int kDayListW = 6600;
// Measured with Vb::LenB, not in characters. byteCounter() cuts the typed text to it, and
// SendSms() tests it once more.
constexpr int kSmsLimit = 80;

// The object name is not just a label: style sheets such as "#SSPanel3 { ... }" select the panel
// by it.
QWidget* panel(QWidget* parent, const char* name)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromUtf8(name));
    p->setAutoFillBackground(true);
    return p;
}

rLabel* label(QWidget* parent, const QString& caption, int l, int t, int w, int h = 300)
{
    auto* x = new rLabel(parent);
    x->Move(l, t, w, h);
    x->SetCaption(caption);
    return x;
}

// The "~" between two period boxes: plain text filling the gap from left to right (twips).
void tilde(QWidget* parent, int left, int right)
{
    rLabel* x = label(parent, QStringLiteral("~"), left, 180, right - left);
    x->SetBackStyle(0);
    x->SetBorderStyle(0);
}

// Grid columns count from 1 and the lists from 0, and row 0 is the header. `widths` needs at least
// as many entries as `heads`, since it is indexed without a check. The grid ends up without rows.
void grid(Spread* g, const QStringList& heads, const std::vector<double>& widths)
{
    g->SetMaxCols(heads.size());
    for (int c = 1; c <= heads.size(); ++c) {
        g->SetHeaderText(c, 0, heads[c - 1]);
        g->SetColWidth(c, widths[size_t(c - 1)]);
    }
    g->SetMaxRows(0);
}

// Texts for changes to the recipient list. They can't be merged with those of smsSendResultText(),
// because the same code means something else there: 4004 is too many recipients here and the
// sending limit there, 4005 a wrong recipient number here and a wrong sender number there.
QString smsAddResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("기타 오류");
    case 2000: return QStringLiteral("로그인 되어 있지 않음");
    case 3001: return QStringLiteral("수신번호 오류(자리수)");
    case 4004: return QStringLiteral("수신번호 개수 오류(최대 32)");
    case 4005: return QStringLiteral("수신번호 오류");
    default: return QStringLiteral("전화번호를 추가하지 못했습니다. (코드 %1)").arg(code);
    }
}

// Also words a late answer: SendSms() passes it the code of a send that was refused after the
// fact.
QString smsSendResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("서버 요청 실패");
    case 2000: return QStringLiteral("로그인 되어 있지 않음");
    case 4001: return QStringLiteral("수신번호 없음");
    case 4003: return QStringLiteral("메시지 없음");
    case 4004: return QStringLiteral("SMS 발신 한도 초과");
    case 4005: return QStringLiteral("발신번호 오류");
    case 4006: return QStringLiteral("메시지 길이 오류(최대 80Bytes");
    default: return QStringLiteral("문자메시지를 보내지 못했습니다. (코드 %1)").arg(code);
    }
}

// These words are stored in the 결과 column of sms수발신내역 and compared again by LoadSmsHistory() and
// the statistics query, so changing one here would leave new rows uncounted. A kind without a word
// is stored as its number.
QString kindText(int kind)
{
    static const QMap<int, QString> kinds = {{2, "발신"}, {3, "수신"}, {4, "부재중"}, {5, "실패"}, {7, "휴대폰"}};
    return kinds.value(kind, QString::number(kind));
}

const char* const kUnits[] = {"일별", "월별", "연도별"};

// One period unit of the statistics. keyLength and queryFormat belong together: the query cuts the
// stored time to keyLength characters and compares it with a date written in queryFormat, so both
// must give text of the same length.
struct Unit {
    int keyLength;
    QString pickerFormat, queryFormat, header, fileFormat;
};
Unit unitOf(const QString& text)
{
    if (text == "월별")
        return {7, "yyyy-MM", "yyyy-MM", "(발생월)", "yyyyMM"};
    if (text == "연도별")
        return {4, "yyyy", "yyyy", "(발생연도)", "yyyy"};
    // Days are the fallback as well: the empty text that unitText() gives without a valid
    // selection ends here.
    return {10, "yyyy-MM-dd", "yyyy-MM-dd", "발송일자", "yyyyMMdd"};
}

// A history list's rows for the whole days from `from` to `to`, the grid emptied first; false when
// caller ID is off (the grid kept) or the query failed.
bool FetchHistory(Spread& grid, const rDatePicker& from, const rDatePicker& to, const char* sql, ColumnResult& rows)
{
    if (gCidOn == 0)
        return false;
    grid.SetMaxRows(0);
    Runner run;
    // The times are compared as text, which sorts correctly because year, month, day, hour and
    // minute follow each other in fixed widths. For one day the bounds are "2024-05-17 00:00" and
    // "2024-05-17 23:59".
    const QVariantList range{from.ShownDate().toString("yyyy-MM-dd") + " 00:00",
                             to.ShownDate().toString("yyyy-MM-dd") + " 23:59"};
    return run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, QString::fromUtf8(sql), range); });
}

// The line's log records of a send copied into sms수발신내역.
struct SendLog {
    bool stored = false; // copied (or nothing to copy); false: the company database could not say
    int found = 0;       // records of the send that the line sent (or failed to send), copied now
    QStringList failed;  // their recipients whose record says 실패
    QStringList settled; // the recipients (digits) whose record was copied
};

// Copies the line's records of this send, one per recipient, dated with the program's moment of the
// send: the newest record (the log lists the newest first) that may be the send's
// (UnsettledSms::IsRecordOf) and that no earlier send has claimed. A record is claimed once its
// identity is stored as sent to that recipient with that text, by this workstation or another one
// on the line, within the send's own window (its month and the month before: a line numbers its
// records anew, so an older row of the same identity is another record); the claim is taken under a
// lock on the identity, so two sends never take one record.
SendLog CopySendLog(const QList<Telephony::SmsRecord>& log, const UnsettledSms::Send& send)
{
    // Every row of the send gets this one time, not the line's own time of each record, so the
    // history sorts by the program's clock.
    const QString stamp = send.began.toString("yyyy-MM-dd HH:mm");
    QList<Telephony::SmsRecord> candidates;
    for (const Telephony::SmsRecord& rec : log)
        if (UnsettledSms::IsRecordOf(rec, send))
            candidates << rec;
    SendLog out;
    if (candidates.isEmpty()) {
        // Nothing to copy counts as stored: false is reserved for a database that could not
        // answer, and SettleOpenSend() tells the two apart by it.
        out.stored = true;
        return out;
    }
    const QDate month = send.began.date();
    // The first day of the month before the send, as text. A send on 2024-03-15 gives
    // "2024-02-01"; one on 2024-01-10 gives "2023-12-01", as addMonths() crosses the year.
    const QString window = QDate(month.year(), month.month(), 1).addMonths(-1).toString("yyyy-MM-dd");
    Runner run;
    out.stored = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // Reset inside the body, so that results of an attempt that did not complete can't be
        // added to those of another run.
        out.found = 0;
        out.failed.clear();
        out.settled.clear();
        QStringList done; // recipients whose record this send has taken
        for (const Telephony::SmsRecord& rec : candidates) {
            const QString recipient = Telephony::StoredNumber(rec.recipient);
            // The candidates come newest first, so the first unclaimed record of a recipient wins
            // and older ones with the same text are passed over. This also drops a record that
            // came twice because the log moved between two pages.
            if (done.contains(recipient))
                continue;
            // Held until the transaction ends. Without it two workstations could both find the
            // record unclaimed and both insert it; with it the second waits and then finds the row
            // of the first. The lock has to come before the look-up to have that effect.
            db.Query("select pg_advisory_xact_lock(hashtext(?))", {QStringLiteral("sms수발신내역 발신 ") + rec.identity},
                     nullptr);
            Recordset claimed;
            db.Query("select 1 from sms수발신내역 where 일련번호 = ? and 구분 = '발신' and 수신번호 = ? and 문자내용 = ? "
                     "and 수신시각 >= ?",
                     {rec.identity, recipient, send.text, window}, &claimed);
            if (!claimed.Eof())
                continue; // an earlier send's
            // This insert is the claim itself: number, recipient, text and 구분 '발신' are what the
            // query above looks for. 결과 holds the word for the record's kind, so a failed message
            // is stored too, as 실패.
            db.Query("insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과) "
                     "values (?, ?, ?, ?, ?, ?, ?)",
                     {rec.identity, stamp, QStringLiteral("발신"), Telephony::StoredNumber(rec.sender), recipient,
                      send.text, kindText(rec.kind)},
                     nullptr);
            done << recipient;
            ++out.found;
            out.settled << recipient;
            // A failed recipient is also in `settled`, since its outcome is known. The number is
            // kept as the log wrote it, which is why the callers pass `failed` through
            // StoredNumber() before they compare it.
            if (rec.kind == 5)
                out.failed << rec.recipient;
        }
    });
    // Without a completed transaction no row was kept, so recipients noted along the way must not
    // be reported as settled.
    if (!out.stored) {
        out.found = 0;
        out.failed.clear();
        out.settled.clear();
    }
    return out;
}

// The line's log from its newest record back to where the send began, read page by page as the line
// gives it (a start and a count): up to the first record the log held before the send, the first one
// logged before the send's window, or the log's end. `whole` false: the line stopped giving pages
// before that (nothing read, or it gave the same page again), so a recipient missing from `records`
// may still be in the log.
struct LogRead {
    QList<Telephony::SmsRecord> records;
    bool whole = false;
};
LogRead ReadSendLog(Telephony::Control& control, const UnsettledSms::Send& send)
{
    // At most 20 * 200 = 4000 records are read. Running into that limit leaves `whole` false, as
    // the beginning of the send was not reached.
    constexpr int kPage = 20, kPages = 200;
    LogRead out;
    QString firstOfPage;
    for (int page = 0; page < kPages; ++page) {
        // The start is counted in records: page 0 asks from 0, page 1 from 20, page 2 from 40.
        const QList<Telephony::SmsRecord> rows = control.SmsLog(1, page * kPage, kPage);
        // A page that begins with the same record as the one before means that the line does not
        // move on. Reading further would only repeat it, so what was gathered so far is returned
        // as incomplete.
        if (rows.isEmpty() || (page > 0 && rows.first().identity == firstOfPage))
            return out;
        firstOfPage = rows.first().identity;
        for (const Telephony::SmsRecord& rec : rows) {
            // Either test alone is enough to stop. The identities noted before the send are the
            // exact mark; the month test also works for a send kept without them. The record that
            // stops the reading isn't added.
            if ((send.beforeKnown && send.before.contains(rec.identity)) || UnsettledSms::IsBeforeWindow(rec, send)) {
                out.whole = true;
                return out;
            }
            out.records << rec;
        }
        // Fewer records than asked for means the log has ended, so a recipient not found by now is
        // not in it.
        if (rows.size() < kPage) {
            out.whole = true;
            return out;
        }
    }
    return out;
}

// The outcome of looking for an open send. Answer is a late 200, Log a record for every recipient,
// Refused a late code that rules out sending. NotInLog and Unknown both leave the send open; they
// differ in whether the log could be read and checked completely.
struct Settled {
    // Partly: the log holds records for some recipients only; the others stay open (`open`).
    enum How { Answer, Log, Partly, Refused, NotInLog, Unknown } how = Unknown;
    int code = 0; // the late answer's
    SendLog copied;
    QStringList open; // Partly: the recipients (digits) still open
};

// What the line answered to a send, certainly without sending it.
bool DefiniteRefusal(int code)
{
    // Code 0 and codes not listed here are left out on purpose of the test: they don't prove that
    // nothing was sent, so a late answer with one of them leaves the decision to the log.
    return code == 2000 || code == 4001 || code == 4003 || code == 4004 || code == 4005 || code == 4006;
}

// Settles the open send from the line's late answer and its log (whose request also reads an answer
// still on its way); the records of the send are copied as after a send. Unknown: the log was empty
// or could not be read; NotInLog: it was read and holds no record of the send.
Settled SettleOpenSend(Telephony::Control& control, const UnsettledSms::Send& open)
{
    Settled s;
    // Must come before LateSendAnswer(): requesting the log is what lets an answer still on its
    // way arrive, so asking first could miss it.
    const LogRead log = ReadSendLog(control, open);
    const std::optional<int> late = control.LateSendAnswer();
    // Nothing was sent, so the log needs no copying and the send is closed at once.
    if (late && DefiniteRefusal(*late)) {
        UnsettledSms::Forget();
        s.how = Settled::Refused;
        s.code = *late;
        return s;
    }
    s.copied = CopySendLog(log.records, open);
    // What remains is each recipient without a copied record, named once even if the send lists it
    // twice. When the database failed, `settled` is empty and all of them stay open.
    for (const QString& r : open.recipients)
        if (!s.copied.settled.contains(r) && !s.open.contains(r))
            s.open << r;
    // A late 200 settles the send even if the log lacks some records. Without it, every recipient
    // needs a record of its own. An absent answer compares unequal to 200.
    if (late == 200 || (s.copied.found > 0 && s.open.isEmpty())) {
        UnsettledSms::Forget();
        s.how = late == 200 ? Settled::Answer : Settled::Log;
        s.open.clear();
    } else if (s.copied.found > 0) {
        // each recipient by its own record: the ones found are sent, the rest stays open
        UnsettledSms::Send rest = open;
        // Example: sent to A, B and C, with records for A and B. Then `open` holds only C, and the
        // send is kept again with C as its one recipient, so the next attempt no longer looks for
        // A and B. Text, time and the earlier identities stay the same, because they still
        // identify it.
        rest.recipients = s.open;
        UnsettledSms::Keep(rest);
        s.how = Settled::Partly;
    } else {
        // an empty log, or records the company database could not check, tell nothing
        s.how = !log.whole || !s.copied.stored ? Settled::Unknown : Settled::NotInLog;
    }
    return s;
}

// The open send as the user knows it: when, to whom, what.
QString DescribeSend(const UnsettledSms::Send& send)
{
    QString to;
    if (!send.recipients.isEmpty())
        to = ", " + Formats::Phone(send.recipients[0]);
    if (send.recipients.size() > 1)
        to += QStringLiteral(" 외 %1명").arg(send.recipients.size() - 1);
    // The three values are filled in by a single arg() call, so a "%1" typed in the message is not
    // taken for a placeholder. With three recipients the middle part is the first number followed
    // by " 외 2명".
    return QStringLiteral("(%1%2, \"%3\")").arg(send.began.toString("yyyy-MM-dd HH:mm"), to, send.text);
}

QString HowSettled(Settled::How how)
{
    // Unknown and NotInLog give an empty text: nothing was confirmed, so there is no way of
    // confirming to name.
    switch (how) {
    case Settled::Answer:
    case Settled::Refused: return QStringLiteral("(회선의 응답이 늦게 와서, 늦게 온 응답으로 확인했습니다.)");
    case Settled::Log:
    case Settled::Partly: return QStringLiteral("(회선의 응답을 받지 못해, 회선의 문자 기록으로 확인했습니다.)");
    default: return QString();
    }
}

} // namespace

// ---------------------------------------------------------------- the instance

popCID큰창& popCID큰창::instance()
{
    if (!theWindow())
        theWindow() = new popCID큰창;
    return *theWindow();
}

bool popCID큰창::exists() { return !theWindow().isNull(); }

void popCID큰창::Show()
{
    popCID큰창& w = instance();
    // the window is kept between openings: one whose reads at opening failed reads them again
    if (WindowReads::Unread(&w))
        w.readOpeningAgain();
    w.show();
    w.raise();
    w.activateWindow();
}

void popCID큰창::reset()
{
    // Deleted at once rather than closed, since close() would leave the deletion to the event
    // loop.
    if (theWindow())
        delete theWindow().data();
    theWindow() = nullptr;
}

popCID큰창::popCID큰창()
    : QWidget(frmMain::exists() ? &frmMain::instance() : nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("CID 수신목록"));
    setAttribute(Qt::WA_DeleteOnClose);
    SSPanel = panel(this, "SSPanel");
    SSPanel->setGeometry(0, 0, Vbc::Px(kPanelW), Vbc::Px(kPanelH));
    SSPanel3 = panel(this, "SSPanel3");
    SSPanel3->setStyleSheet("#SSPanel3 { background: rgb(45, 75, 140); }");
    Label1 = new QLabel(QStringLiteral("CID 수신목록"), SSPanel3);
    Label1->setStyleSheet("color: white; font-weight: bold;");
    Label1->setGeometry(Vbc::Px(120), Vbc::Px(60), Vbc::Px(2400), Vbc::Px(240));
    // the marks sit in the middle of the small buttons ("_" would fall below their lower edge)
    Command1 = new QPushButton(QStringLiteral("–"), SSPanel3);
    Command3 = new QPushButton(QStringLiteral("×"), SSPanel3);
    for (QPushButton* b : {Command1, Command3}) {
        b->setFlat(true);
        b->setStyleSheet("color: white; font-weight: bold; padding: 0px;");
    }
    Command1->setObjectName("Command1");
    Command3->setObjectName("Command3");
    connect(Command1, &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    // Has to exist before buildDayList(), which adds its own panel and the day grid as further
    // handles.
    drag_ = new WindowDrag(this, {Label1, SSPanel3, SSPanel});

    buildTabs();
    buildAddressBook();
    buildHistories();
    buildSend();
    buildStats();
    buildContactPanel();
    buildDayList();

    // load
    loading_ = true;
    날짜->SetDate(Today());
    // The pickers are made by buildHistories() (0 to 3) and buildStats() (4 and 5), so both must
    // have run before this loop.
    for (rDatePicker* p : fndEday)
        p->SetDate(Today());
    // All five share one rectangle and lie on top of each other; showPanel() decides which one is
    // seen.
    for (QWidget* p : {주소록판넬, 통화내역판넬, 문자내역판넬, 문자발송판넬, 문자실적판넬})
        p->setGeometry(Vbc::Px(30), Vbc::Px(2640), Vbc::Px(9555), Vbc::Px(6945));
    친구추가판넬->setGeometry(Vbc::Px(180), Vbc::Px(3300), Vbc::Px(4485), Vbc::Px(5535));
    친구추가판넬->hide();
    회신번호->SetText(gMyLineNumber);
    // Tab 0 only shows its panel and reads nothing, hence the separate LoadAddressBook() below.
    메뉴선택_Click(0);
    for (const char* u : kUnits)
        통계구분->AddItem(QString::fromUtf8(u));
    통계구분->SetListIndex(0);
    통계구분->SetText(QString::fromUtf8(kUnits[0]));
    통계구분->closePanel();
    loading_ = false;
    // Pages count from 1. With 0, LoadSmsTemplates() would take its branch for an empty table and
    // show no template.
    서식함페이지 = 1;
    LoadSmsTemplates(false);
    // a contact or memo whose save may have gone through shows again
    SetListReload(*this, [this] { LoadAddressBook(); });
    LoadAddressBook();
    resize(Vbc::Px(kPanelW + kDayListW), Vbc::Px(kPanelH));
}

// Repeats the opening reads and adds the day list. The template page and the chosen day are kept,
// as only the reads run again, not the setting up.
void popCID큰창::readOpeningAgain()
{
    const WindowReads::For mine(*this);
    LoadSmsTemplates(false);
    LoadAddressBook();
    RefreshCidDay();
}

bool popCID큰창::eventFilter(QObject* watched, QEvent* event)
{
    // The template boxes are read-only text fields without a click signal, so their viewports are
    // watched and tagged with their slot number in buildSend(). False is returned to let the field
    // handle the event as well.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("slot").isValid()) {
        서식문자_Click(watched->property("slot").toInt());
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void popCID큰창::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w = width(), h = height();
    SSPanel3->setGeometry(0, 0, w, Vbc::Px(360));
    Command3->setGeometry(w - Vbc::Px(285), Vbc::Px(60), Vbc::Px(225), Vbc::Px(225));
    Command1->setGeometry(w - Vbc::Px(525), Vbc::Px(60), Vbc::Px(225), Vbc::Px(225));
    // the day list takes what lies right of the main part
    const int left = Vbc::Px(kPanelW);
    // At the opening size this is 9610 + 6600 - 9610 - 60 = 6540 twips. Below 3000 the list stops
    // shrinking and runs past the window's edge instead.
    const int listW = std::max(Vbc::Px(3000), w - left - Vbc::Px(60));
    SSPanel14->setGeometry(left, Vbc::Px(390), listW, Vbc::Px(1095));
    // The controls are placed from the right edge. The button begins 1380 twips before it, and the
    // number box, 2265 wide from 3720 before it, ends 75 twips left of the button. The search box
    // starts at 780 and takes up the change in width.
    btnRefresh->Move(Vb::Twips(listW) - 1380, 120, 1245, 420);
    검색어->Move(780, 600, Vb::Twips(listW) - 2280, 420);
    ChkData->setGeometry(listW - Vbc::Px(1380), Vbc::Px(600), Vbc::Px(1300), Vbc::Px(420));
    cid번호입력->Move(Vb::Twips(listW) - 3720, 120, 2265, 420);
    sp->setGeometry(left, Vbc::Px(1530), listW, std::max(Vbc::Px(600), h - Vbc::Px(1530) - Vbc::Px(300)));
    Image1->setGeometry(w - Vbc::Px(240), h - Vbc::Px(240), Vbc::Px(240), Vbc::Px(240));
    // the spare width of the grid goes to its three note columns, each growing (or narrowing) from
    // the width it has: a second resize to the same width finds nothing to spare
    double sum = 0;
    // The widths are summed in twips, because column widths are held in characters and can't be
    // added to a width in pixels.
    for (int c = 1; c <= 7; ++c)
        sum += Spread::ColWidthToTwips(sp->ColWidth(c));
    double spare = Vb::Twips(sp->width()) - sum - 900;
    if (std::abs(spare) < 60) // what the columns' whole pixels leave over
        return;
    // narrowed at most to 4 characters each; what one cannot give up goes to the others
    const double narrowest = Spread::ColWidthToTwips(4.0);
    double widths[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = Spread::ColWidthToTwips(sp->ColWidth(4 + i));
    const bool grow = spare > 0;
    // Shares the spare width equally, and again as long as columns at their limit give some back.
    // Example with a limit of 500, widths 1500, 600, 600 and -600 to share: each loses 200, the
    // two small ones are put back to 500 and return -200 together, and the second pass takes that
    // from the first column, ending at 1100, 500, 500. Three passes are enough, since each one
    // that leaves a remainder has brought at least one more column to its limit.
    for (int pass = 0; pass < 3 && std::abs(spare) >= 1; ++pass) {
        int open = 0;
        for (const double w : widths)
            open += grow || w > narrowest;
        // All three columns are at the limit; the rest can't be taken away and the division below
        // would be by zero.
        if (open == 0)
            break;
        const double each = spare / open;
        spare = 0;
        for (double& w : widths)
            if (grow || w > narrowest) {
                w += each;
                if (w < narrowest) {
                    spare += w - narrowest;
                    w = narrowest;
                }
            }
    }
    for (int i = 0; i < 3; ++i)
        sp->SetColWidth(4 + i, Spread::TwipsToColWidth(widths[i]));
}

// ---------------------------------------------------------------- tabs and buttons

void popCID큰창::button(QWidget* parent, int index, const QString& caption, int l, int t, int w, int h)
{
    auto* b = new rButton(parent);
    b->setObjectName(QStringLiteral("버튼%1").arg(index));
    b->SetCaption(caption);
    b->Move(l, t, w, h);
    // The index ties the button to its case in 버튼_Click() and to its place in the 버튼 array, so it
    // must be unique across all the build methods.
    b->Click = [this, index] { 버튼_Click(index); };
    버튼[size_t(index)] = b;
}

void popCID큰창::buildTabs()
{
    auto* strip = panel(SSPanel, "SSPanel4");
    strip->setGeometry(Vbc::Px(30), Vbc::Px(360), Vbc::Px(9555), Vbc::Px(2265));
    auto* group = new QButtonGroup(this);
    const QStringList caps = {"주소록", "통화내역", "문자내역", "문자발송"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QPushButton(caps[i], strip);
        o->setObjectName(QStringLiteral("메뉴선택%1").arg(i));
        o->setCheckable(true);
        o->setGeometry(Vbc::Px(150 + i * 1470), Vbc::Px(690), Vbc::Px(1275), Vbc::Px(1425));
        o->setStyleSheet("QPushButton { font-weight: bold; } QPushButton:checked { background: rgb(255, 236, 170); }");
        // The group is exclusive, so checking one tab releases the others; LoadSmsStats() has to
        // lift that to show no tab as chosen.
        group->addButton(o, i);
        메뉴선택[size_t(i)] = o;
        connect(o, &QPushButton::clicked, this, [this, i] { 메뉴선택_Click(i); });
    }
    button(strip, 11, "       환경설정", 6150, 120, 3240, 465);
    button(strip, 12, "         문자전송실적", 6150, 645, 3240, 465);
    button(strip, 13, "      LINK", 6150, 1170, 3240, 465);
    button(strip, 14, "      도움말", 6150, 1695, 3240, 465);
}

void popCID큰창::showPanel(QWidget* p)
{
    for (QWidget* x : {주소록판넬, 통화내역판넬, 문자내역판넬, 문자발송판넬, 문자실적판넬})
        x->setVisible(x == p);
    // The contact panel floats above the tabs and may be open while they change, so it is brought
    // to the front again after each switch.
    친구추가판넬->raise();
}

void popCID큰창::메뉴선택_Click(int index)
{
    if (isVisible())
        setFocus();
    // Needed when the method is called from code, as the constructor does. It does not run the
    // handler again, because that hangs on clicked, which setChecked() does not emit.
    메뉴선택[size_t(index)]->setChecked(true);
    // The two histories are read afresh each time their tab is chosen. The address book and the
    // send panel keep what they show, typed text included.
    switch (index) {
    case 0: showPanel(주소록판넬); break;
    case 1:
        showPanel(통화내역판넬);
        LoadCallHistory();
        break;
    case 2:
        showPanel(문자내역판넬);
        LoadSmsHistory();
        break;
    case 3: showPanel(문자발송판넬); break;
    default: break;
    }
}

void popCID큰창::버튼_Click(int index)
{
    // The numbers are those given to button(); a new button needs its case here. Several share an
    // action: 12 opens the statistics and 18 refreshes them through the same method.
    switch (index) {
    case 0: ShowContactPanel(); break;
    case 1: SaveAddressBookEdits(); break;
    case 2: LoadAddressBook(); break;
    case 3: SaveCallMemo(); break;
    case 4: SaveSmsMemo(); break;
    case 5: ImportRecipientsCsv(); break;
    case 6: SaveSmsTemplate(); break;
    case 9: 개별번호추가(QString()); break;
    case 10: SendSms(); break;
    case 11: CheckCidAuthKey(); break;
    case 12: LoadSmsStats(); break;
    case 13: {
        const QString url = Config::Value("web/maker_site");
        if (url.isEmpty())
            MsgBox(QStringLiteral("제작사 사이트의 주소가 설정되어 있지 않습니다.\n관리자에게 문의하세요."),
                   MsgIcon::Exclamation);
        else
            Func::OpenUrl(url);
        break;
    }
    case 14: MsgBox(QStringLiteral("준비중입니다."), MsgIcon::Question); break;
    case 15: LoadCallHistory(); break;
    case 16: LoadSmsHistory(); break;
    case 17: ExportSmsStats(); break;
    case 18: LoadSmsStats(); break;
    case 19: SaveContact(); break;
    case 20:
        친구추가판넬->hide();
        친구번호.clear();
        break;
    default: break; // 7 "특수문자", 8 "이모티콘"
    }
}

void popCID큰창::CheckCidAuthKey()
{
    if (!gTelApiKey.isEmpty())
        Telephony::Instance().OpenSettings();
    else
        MsgBox(QStringLiteral("인증번호가 없습니다.\n개발사에 문의하세요."), MsgIcon::Question);
}

// ---------------------------------------------------------------- day list

void popCID큰창::buildDayList()
{
    SSPanel14 = panel(this, "SSPanel14");
    drag_->AddHandle(SSPanel14);
    label(SSPanel14, QStringLiteral("날짜"), 120, 180, 700);
    날짜 = new rDatePicker(SSPanel14);
    날짜->setObjectName("날짜");
    날짜->setGeometry(Vbc::Px(780), Vbc::Px(120), Vbc::Px(1800), Vbc::Px(420));
    날짜->Change = [this] { RefreshCidDay(); };
    cid번호입력 = new rTextBox(SSPanel14);
    cid번호입력->setObjectName("cid번호입력");
    cid번호입력->SetText(QStringLiteral("CID 번호입력"));
    cid번호입력->SetForeColor(QColor(0xC0, 0xC0, 0xC0));
    // The grey hint is real text in the box, not a placeholder property. It is removed on entry
    // and put back when the box is left empty, so code that reads the box has to reckon with it.
    cid번호입력->GotFocus = [this] {
        cid번호입력->SetForeColor(Qt::black);
        if (cid번호입력->Text().trimmed() == "CID 번호입력")
            cid번호입력->SetText("");
    };
    cid번호입력->LostFocus = [this] {
        if (cid번호입력->Text().trimmed().isEmpty()) {
            cid번호입력->SetText(QStringLiteral("CID 번호입력"));
            cid번호입력->SetForeColor(QColor(0xC0, 0xC0, 0xC0));
        } else {
            cid번호입력->SetForeColor(Qt::black);
        }
    };
    cid번호입력->KeyDown = [this](short& key, short&) {
        if (key != 13)
            return;
        QString a, b, c, d, e;
        if (frmMain::exists())
            frmMain::instance().Cid().CID목록추가(a, b, c, d, e);
        for (int r = 1; r <= sp->MaxRows(); ++r)
            sp->Block(1, r, sp->MaxCols(), r).SetBackColor(Vbc::VbColor(0xE0FFE0));
    };
    btnRefresh = new rButton(SSPanel14);
    btnRefresh->setObjectName("btnRefresh");
    btnRefresh->SetCaption(QStringLiteral("리프레시"));
    btnRefresh->Click = [this] { RefreshCidDay(); };
    label(SSPanel14, QStringLiteral("검색"), 120, 660, 640);
    검색어 = new rTextBox(SSPanel14);
    검색어->setObjectName("검색어");
    검색어->KeyDown = [this](short& key, short&) {
        if (key == 13)
            RefreshCidDay();
    };
    ChkData = new QCheckBox(QStringLiteral("자료보이기"), SSPanel14);
    ChkData->setObjectName("ChkData");
    ChkData->setChecked(true);
    // Hangs on clicked, which only the user raises, so setting the check mark in code reads
    // nothing. Hiding empties the grid, so showing has to read the day again, with the search
    // text.
    connect(ChkData, &QCheckBox::clicked, this, [this](bool on) {
        ChkData->setText(on ? QStringLiteral("자료보이기") : QStringLiteral("자료감추기"));
        if (on)
            SP_ADD(QString(), 검색어->Text().trimmed());
        else
            sp->SetMaxRows(0);
    });
    sp = new Spread(this);
    sp->setObjectName("sp");
    grid(sp, {"수신시각", "전화번호", "이름", "비고1", "비고2", "비고3", "완결", "", ""},
         {11.33, 14, 29.12, 19.12, 19.12, 19.12, 5.5, 0, 0});
    // Columns 8 and 9 are hidden storage for the row: the full stored number text and the number
    // of the log row.
    sp->SetColHidden(8, true);
    sp->SetColHidden(9, true);
    sp->Block(1, -1, 9, -1).SetLock(true);
    sp->SetRowHeight(-1, 12);
    drag_->AddHandle(sp->viewport()); // a press on the day list moves the window too
    Image1 = new QSizeGrip(this);
    Image1->setObjectName("Image1");
}

void popCID큰창::RefreshCidDay() { SP_ADD(QString(), 검색어 ? 검색어->Text().trimmed() : QString()); }

void popCID큰창::SP_ADD(const QString&, const QString& fndString)
{
    // Painting stays off while the list is emptied and refilled, to avoid flicker. Both the
    // successful and the failed read have to reach the last line, which turns it on again. The
    // unnamed first parameter has no effect.
    setUpdatesEnabled(false);
    sp->SetMaxRows(0);
    // The day is compared with the first ten characters of the stored time, so both must be
    // written yyyy-MM-dd.
    QString sql = "select 수신시각, 발신번호, 업체명, 담당자, 메모, 결과, 일련번호 from cid번호리스트 "
                  "where substr(수신시각, 1, 10) = ?";
    QVariantList params{날짜->ShownDate().toString("yyyy-MM-dd")};
    if (!fndString.isEmpty()) {
        // strpos looks for the text literally, so "%" and "_" in a search are ordinary characters,
        // unlike with like. The coalesce turns a missing value into an empty text, and the search
        // term is bound once for each of the three columns.
        sql += " and (strpos(coalesce(업체명, ''), ?) > 0 or strpos(coalesce(담당자, ''), ?) > 0"
               " or strpos(coalesce(메모, ''), ?) > 0)";
        params << fndString << fndString << fndString;
    }
    sql += " order by 수신시각 desc";
    Runner run;
    Recordset rs;
    if (run.Open(rs, gCompanyDb, sql, params)) {
        sp->SetReDraw(false);
        sp->SetMaxRows(rs.RecordCount());
        int r = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++r;
            // Skips the date and the blank after it: "2024-05-17 13:45" shows "13:45".
            sp->SetText(1, r, rs.Text("수신시각").mid(11).trimmed()); // the time part
            // the caller: the number the row offers for a look-up in the address book
            sp->SetText(2, r, Formats::FormatPhoneNumber(rs.Text("발신번호").section(';', 0, 0)));
            sp->SetText(3, r, rs.Text("업체명"));
            sp->SetText(4, r, rs.Text("담당자"));
            sp->SetText(5, r, rs.Text("메모"));
            sp->SetText(7, r, rs.Value("결과").toInt() == 1 ? QStringLiteral("√") : QString());
            // The unshortened value: column 2 shows only the part before the first ";".
            sp->SetText(8, r, rs.Text("발신번호"));
            sp->SetText(9, r, rs.Text("일련번호"));
        }
        sp->SetRowHeight(-1, 12);
        sp->SetReDraw(true);
    }
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- address book

// The number a row of the address book or of a history stands for, as stored: the tag of the
// address book's first cell, of a history's time cell.
QString popCID큰창::StoredNumberOf(const Spread& g, int row) const
{
    return g.CellTag(&g == 주소록 ? 1 : 3, row);
}

void popCID큰창::hookNumberMenu(Spread& g, int firstCol, int lastCol)
{
    // Button 2 is the right one. CellAt() turns the position into a cell, and the row test keeps
    // the header and the space below the last row from opening a menu. The grid is captured by
    // reference, which holds because the handler belongs to that very grid.
    g.MouseDown = [this, &g, firstCol, lastCol](short& button, short&, float& x, float& y) {
        if (button != 2)
            return;
        int c = 0, r = 0;
        g.CellAt(x, y, c, r);
        if (r >= 1 && r <= g.MaxRows() && c >= firstCol && c <= lastCol)
            numberMenu(g, r);
    };
}

void popCID큰창::numberMenu(Spread& g, int row)
{
    if (!frmMain::exists())
        return;
    CallerIdLine& line = frmMain::instance().Cid();
    // Set before the menu opens: popup() returns at once, and the menu's actions come later and
    // find the number here. An entry with two numbers offers its first.
    line.팝업전화번호 = Telephony::FirstNumber(StoredNumberOf(g, row));
    if (QMenu* m = line.mnuCID확장())
        m->popup(QCursor::pos());
}

void popCID큰창::buildAddressBook()
{
    주소록판넬 = panel(SSPanel, "주소록판넬");
    button(주소록판넬, 0, "    친구추가", 120, 120, 1500, 420);
    button(주소록판넬, 1, "저장", 1740, 120, 1200, 420);
    button(주소록판넬, 2, "    새로고침", 3060, 120, 1500, 420);
    주소록 = new Spread(주소록판넬);
    주소록->setObjectName("주소록");
    주소록->Move(120, 660, 9300, 6150);
    grid(주소록, {"회사명", "전화번호", "메모"}, {28, 18, 40});
    주소록->Column(2).SetLock(true);
    // Marks a changed row in the tag of cell 2; SaveAddressBookEdits() writes only marked rows.
    // Column 2 itself is locked, as the number is the key of the row.
    주소록->Change = [this](int col, int row) {
        if (row >= 1 && (col == 1 || col == 3))
            주소록->SetCellTag(2, row, QStringLiteral("메모"));
    };
    주소록->DblClick = [this](int, int row) {
        if (row >= 1 && row <= 주소록->MaxRows())
            OpenContact(StoredNumberOf(*주소록, row));
    };
    hookNumberMenu(*주소록, 2, 2);
}

void popCID큰창::LoadAddressBook()
{
    // Emptied before the read, so a read that fails leaves an empty book and not rows that may be
    // out of date.
    주소록->SetMaxRows(0);
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, "select 업체명, 수신번호, coalesce(메모, '') as 메모 from cid사용자리스트 "
                                    "order by 업체명, 수신번호");
        }))
        return;
    주소록->SetReDraw(false);
    주소록->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        주소록->SetText(1, r + 1, rows.Text(r, 0));
        주소록->SetText(2, r + 1, Telephony::BookShown(rows.Text(r, 1)));
        주소록->SetText(3, r + 1, rows.Text(r, 2));
        // The number exactly as stored. The cell beside it may show it with separators, so the
        // tag, not the visible text, is what saving and opening a contact match on.
        주소록->SetCellTag(1, r + 1, rows.Text(r, 1));
    }
    주소록->SetReDraw(true);
}

void popCID큰창::SaveAddressBookEdits()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (MsgBox(QStringLiteral("저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    // One transaction for all marked rows: either every change is written or none, and a success
    // message always speaks for the whole list.
    const bool saved = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        for (int r = 1; r <= 주소록->MaxRows(); ++r) {
            if (주소록->CellTag(2, r) != "메모")
                continue;
            db.Query("update cid사용자리스트 set 업체명 = ?, 메모 = ? where 수신번호 = ?",
                     {주소록->GetText(1, r).trimmed(), 주소록->GetText(3, r).trimmed(), 주소록->CellTag(1, r)}, nullptr);
        }
    });
    if (saved)
        MsgBox(QStringLiteral("저장하였습니다."), MsgIcon::Question);
}

void popCID큰창::buildContactPanel()
{
    친구추가판넬 = panel(SSPanel, "친구추가판넬");
    친구추가판넬->setStyleSheet("#친구추가판넬 { border: 1px solid rgb(90, 110, 150); }");
    const QStringList caps = {"회사명", "대표자명", "연락번호", "차량번호", "차종", "차량톤수", "활동상태",
                              "차고지", "주소", "우편번호", "이메일", "추천", "만난상황", "통화메모"};
    // The captions follow the order of ContactField and of the column list in OpenContact();
    // moving one means moving it in all three. The last of the 14 rows starts at 120 + 13 * 345 =
    // 4605 and ends at 4920, just above the buttons at 5040.
    for (int i = 0; i < kContactFields; ++i) {
        label(친구추가판넬, caps[i], 150, 150 + i * 345, 1100);
        auto* f = new rTextBox(친구추가판넬);
        f->setObjectName(caps[i]);
        f->Move(1290, 120 + i * 345, 3000, 315);
        contact[size_t(i)] = f;
    }
    contact[우편번호]->SetMaxlength(8);
    button(친구추가판넬, 19, "  등록", 1290, 5040, 1400, 390);
    button(친구추가판넬, 20, "  취소", 2890, 5040, 1400, 390);
}

void popCID큰창::ClearContactPanel()
{
    for (rTextBox* f : contact)
        f->SetText("");
}

void popCID큰창::ShowContactPanel()
{
    // The same button opens and closes the panel. Closing also forgets 친구번호, so that the next
    // opening adds a contact rather than changing the one opened last.
    if (친구추가판넬->isHidden()) {
        ClearContactPanel();
        친구추가판넬->show();
        친구추가판넬->raise();
        contact[회사명]->SetFocus();
    } else {
        친구추가판넬->hide();
        친구번호.clear();
    }
}

void popCID큰창::OpenContact(const QString& number)
{
    // read first: a read that fails leaves the panel, and the number it saves to, as they were
    const QString key = number.trimmed();
    Runner run;
    Recordset rs;
    WindowReads::Attempt attempt;
    if (!run.Open(rs, gCompanyDb, "select * from cid사용자리스트 where 수신번호 = ? order by 업체명 limit 1", {key})) {
        attempt.Forgive(); // the contact shown stays whole
        return;
    }
    ClearContactPanel();
    if (!rs.Eof()) {
        // Indexed like the contact boxes. The empty entry is the number's place, which is filled
        // from the key below, so that it is there even when the book has no such row.
        const char* cols[] = {"업체명", "담당자", nullptr, "차량번호", "차종", "톤수", "활동상태",
                              "차고지", "주소", "우편번호", "이메일", "추천", "만난상황", "메모"};
        for (int i = 0; i < kContactFields; ++i)
            if (cols[i])
                contact[size_t(i)]->SetText(rs.Text(QString::fromUtf8(cols[i])));
    }
    contact[연락번호]->SetText(key);
    // Switches SaveContact() from adding to changing. It is set for an unknown number too; the
    // update there then touches no row and the contact is inserted.
    친구번호 = key;
    친구추가판넬->show();
    친구추가판넬->raise();
}

void popCID큰창::SaveContact()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (contact[회사명]->Text().isEmpty()) {
        MsgBox(QStringLiteral("회사명을 입력하세요."), MsgIcon::Question);
        contact[회사명]->SetFocus();
        return;
    }
    if (contact[연락번호]->Text().isEmpty()) {
        MsgBox(QStringLiteral("연락번호를 입력하세요."), MsgIcon::Question);
        contact[연락번호]->SetFocus();
        return;
    }
    // Reads a box as a bound value. The order of the list below is that of the columns in the
    // update and the insert, not that of the boxes on the panel: the memo comes third.
    auto t = [this](ContactField f) { return QVariant(contact[size_t(f)]->Text()); };
    const QVariantList values{t(회사명), t(대표자명), t(통화메모), t(차량번호), t(차종), t(차량톤수), t(활동상태),
                              t(차고지), t(주소), t(우편번호), t(이메일), t(추천), t(만난상황)};
    // Editing is recognised by 친구번호, not by the number box. The update matches on 친구번호 and leaves
    // the stored number alone, so a number typed over in an edited contact isn't saved.
    const bool edit = !친구번호.isEmpty();
    if (MsgBox(edit ? QStringLiteral("수정하여 저장하시겠습니까?") : QStringLiteral("친구추가 하시겠습니까?"),
               MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Runner run;
    const bool saved = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // The count of rows the update hit. Zero after an edit means that the book does not hold
        // the number, and the insert follows in the same transaction.
        int changed = 0;
        if (edit) {
            QVariantList p = values;
            p << 친구번호;
            db.Query("update cid사용자리스트 set 업체명 = ?, 담당자 = ?, 메모 = ?, 차량번호 = ?, 차종 = ?, 톤수 = ?, "
                     "활동상태 = ?, 차고지 = ?, 주소 = ?, 우편번호 = ?, 이메일 = ?, 추천 = ?, 만난상황 = ? "
                     "where 수신번호 = ?",
                     p, nullptr, &changed);
        }
        // a number that the book does not hold yet (also one opened from the SMS history) is added
        if (!edit || changed == 0) {
            // An edited number goes in as it was opened, so that the history rows it came from
            // match it; a newly typed one is first brought into the book's form. The 13 values
            // follow these two and make the 15 placeholders.
            QVariantList p{edit ? 친구번호 : Telephony::BookNumber(contact[연락번호]->Text()), QStringLiteral("주선사")};
            p += values;
            db.Query("insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모, 차량번호, 차종, 톤수, 활동상태, "
                     "차고지, 주소, 우편번호, 이메일, 추천, 만난상황) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     p, nullptr);
        }
    });
    if (!saved)
        return;
    // Only after a successful save. After a failed one the panel keeps its input and 친구번호, so that
    // the user can try again.
    ClearContactPanel();
    친구추가판넬->hide();
    LoadAddressBook();
    친구번호.clear();
}

// ---------------------------------------------------------------- histories

void popCID큰창::buildHistories()
{
    // Builds both history panels. The grid pointer is passed by reference, so the member is set
    // when the lambda returns and the handlers below can use it. `firstPicker` is 0 for calls and
    // 2 for messages, the positions in fndEday that the two loads read.
    auto build = [this](const char* name, int firstPicker, int saveButton, int refreshButton, Spread*& g,
                        const QStringList& heads, const std::vector<double>& widths) {
        QWidget* p = panel(SSPanel, name);
        label(p, QStringLiteral("조회기간"), 120, 180, 1000);
        for (int k = 0; k < 2; ++k) {
            auto* d = new rDatePicker(p);
            d->setObjectName(QStringLiteral("fndEday%1").arg(firstPicker + k));
            d->setGeometry(Vbc::Px(1140 + k * 2100), Vbc::Px(120), Vbc::Px(1800), Vbc::Px(420));
            fndEday[size_t(firstPicker + k)] = d;
        }
        tilde(p, 1140 + 1800, 1140 + 2100);
        button(p, refreshButton, "    새로고침", 5400, 120, 1500, 420);
        button(p, saveButton, "저장", 7020, 120, 1200, 420);
        g = new Spread(p);
        g->setObjectName(QString::fromUtf8(name).replace("판넬", ""));
        g->Move(120, 660, 9300, 6150);
        grid(g, heads, widths);
        return p;
    };
    통화내역판넬 = build("통화내역판넬", 0, 3, 15, 통화내역, {"회사명", "전화번호", "통화일시", "메모"}, {24, 16, 17, 40});
    문자내역판넬 = build("문자내역판넬", 2, 4, 16, 문자내역,
                        {"회사명", "전화번호", "발송일시", "성공", "실패", "대기", "메모"}, {20, 15, 17, 5, 5, 5, 30});
    통화내역->Block(2, -1, 3, -1).SetLock(true);
    문자내역->Block(2, -1, 6, -1).SetLock(true);
    // Both histories use the tags alike: cell 1 holds the key of the row, cell 2 the mark of a
    // changed memo, cell 3 the stored number. saveMemos() and StoredNumberOf() rely on this
    // layout.
    통화내역->Change = [this](int col, int row) {
        if (row >= 1 && col == 4)
            통화내역->SetCellTag(2, row, QStringLiteral("메모"));
    };
    문자내역->Change = [this](int col, int row) {
        if (row >= 1 && col == 7)
            문자내역->SetCellTag(2, row, QStringLiteral("메모"));
    };
    문자내역->DblClick = [this](int, int row) {
        if (row >= 1 && row <= 문자내역->MaxRows())
            OpenContact(StoredNumberOf(*문자내역, row));
    };
    hookNumberMenu(*통화내역, 2, 3);
    hookNumberMenu(*문자내역, 2, 3);
}

void popCID큰창::LoadCallHistory()
{
    ColumnResult rows;
    // the company of a number held under several names: the first by name
    if (!FetchHistory(*통화내역, *fndEday[0], *fndEday[1],
                      "select coalesce((select u.업체명 from cid사용자리스트 u where u.수신번호 = l.발신번호 "
                      "order by u.업체명 limit 1), '') as 업체명, l.발신번호, l.수신시각, coalesce(l.메모, ''), "
                      "l.일련번호 from cid번호리스트 l where l.수신시각 >= ? and l.수신시각 <= ? "
                      "order by l.수신시각 desc",
                      rows))
        return;
    통화내역->SetReDraw(false);
    통화내역->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        통화내역->SetText(1, r + 1, rows.Text(r, 0));
        통화내역->SetText(2, r + 1, Telephony::BookShown(rows.Text(r, 1)));
        통화내역->SetCellTag(3, r + 1, rows.Text(r, 1));
        통화내역->SetText(3, r + 1, rows.Text(r, 2));
        통화내역->SetText(4, r + 1, rows.Text(r, 3));
        // The key under which the memo is saved: for calls it is the number of the log row.
        통화내역->SetCellTag(1, r + 1, rows.Text(r, 4));
    }
    통화내역->SetReDraw(true);
}

void popCID큰창::LoadSmsHistory()
{
    ColumnResult rows;
    if (!FetchHistory(*문자내역, *fndEday[2], *fndEday[3],
                      "select coalesce((select u.업체명 from cid사용자리스트 u where u.수신번호 = l.수신번호 "
                      "order by u.업체명 limit 1), '') as 업체명, l.수신번호, l.수신시각, "
                      "trim(coalesce(l.결과, '')), coalesce(l.메모, ''), l.일련번호, l.DBID "
                      "from sms수발신내역 l where l.수신시각 >= ? and l.수신시각 <= ? "
                      "order by l.수신시각 desc, l.DBID desc",
                      rows))
        return;
    문자내역->SetReDraw(false);
    문자내역->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const QString result = rows.Text(r, 3);
        문자내역->SetText(1, r + 1, rows.Text(r, 0));
        문자내역->SetText(2, r + 1, Telephony::BookShown(rows.Text(r, 1)));
        문자내역->SetCellTag(3, r + 1, rows.Text(r, 1));
        문자내역->SetText(3, r + 1, rows.Text(r, 2));
        // The result word becomes a mark in one of three columns: sent or received under 성공, 실패
        // under 실패, 부재중 under 대기. Another value, such as a kind stored as a number, leaves all
        // three blank.
        문자내역->SetText(4, r + 1, result == "발신" || result == "수신" ? "○" : "");
        문자내역->SetText(5, r + 1, result == "실패" ? "○" : "");
        문자내역->SetText(6, r + 1, result == "부재중" ? "○" : "");
        문자내역->SetText(7, r + 1, rows.Text(r, 4));
        // the row itself: a message identity may stand in more than one row
        문자내역->SetCellTag(1, r + 1, rows.Text(r, 6));
    }
    문자내역->SetReDraw(true);
}

void popCID큰창::saveMemos(Spread& g, int memoCol, const QString& table)
{
    if (MsgBox(QStringLiteral("메모를 저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Message rows are matched by DBID, the tag LoadSmsHistory() gives them; the cast is there
    // because a tag is text. The table name is joined into the statement, as a name can't be
    // bound, so callers must pass fixed names only.
    const QString key = table == "sms수발신내역" ? QStringLiteral("DBID = ?::bigint") : QStringLiteral("일련번호 = ?");
    // the memos as the user left them: the grid may be reloaded while the statements run
    QList<QVariantList> memos;
    // Each entry is memo first and key second, the order of the two placeholders in the update.
    for (int r = 1; r <= g.MaxRows(); ++r)
        if (g.CellTag(2, r) == "메모")
            memos.push_back({g.GetText(memoCol, r).trimmed(), g.CellTag(1, r)});
    if (memos.isEmpty()) { // no memo changed: nothing to write
        MsgBox(QStringLiteral("메모를 저장하였습니다."), MsgIcon::Question);
        return;
    }
    Runner run;
    const bool saved = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        for (const QVariantList& m : memos)
            db.Query("update " + table + " set 메모 = ? where " + key, m, nullptr);
    });
    // Three endings: saved; unknown, where reading the list again shows what the database holds;
    // and certainly not saved, where the grid keeps the memos and their marks for another try.
    if (saved)
        MsgBox(QStringLiteral("메모를 저장하였습니다."), MsgIcon::Question);
    else if (run.OutcomeUnknown()) // the user was told they may have been saved: the list shows what is
        &g == 통화내역 ? LoadCallHistory() : LoadSmsHistory();
    else
        MsgBox(QStringLiteral("메모를 저장하지 못했습니다. 어느 메모도 저장되지 않았습니다."), MsgIcon::Exclamation);
}

void popCID큰창::SaveCallMemo()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    saveMemos(*통화내역, 4, QStringLiteral("cid번호리스트"));
}
void popCID큰창::SaveSmsMemo()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    saveMemos(*문자내역, 7, QStringLiteral("sms수발신내역"));
}

// ---------------------------------------------------------------- statistics

void popCID큰창::buildStats()
{
    문자실적판넬 = panel(SSPanel, "문자실적판넬");
    통계구분 = new rComboBox(문자실적판넬);
    통계구분->setObjectName("통계구분");
    통계구분->Move(120, 120, 1300, 420);
    통계구분->Click = [this] { 통계구분_Click(); };
    label(문자실적판넬, QStringLiteral("조회기간"), 1500, 180, 960);
    for (int k = 0; k < 2; ++k) {
        auto* d = new rDatePicker(문자실적판넬);
        d->setObjectName(QStringLiteral("fndEday%1").arg(4 + k));
        d->setGeometry(Vbc::Px(2520 + k * 2000), Vbc::Px(120), Vbc::Px(1800), Vbc::Px(420));
        fndEday[size_t(4 + k)] = d;
    }
    tilde(문자실적판넬, 2520 + 1800, 2520 + 2000);
    button(문자실적판넬, 18, "    새로고침", 6600, 120, 1400, 420);
    button(문자실적판넬, 17, "  엑셀로", 8100, 120, 1300, 420);
    실적리스트 = new Spread(문자실적판넬);
    실적리스트->setObjectName("실적리스트");
    실적리스트->Move(120, 660, 9300, 6150);
    grid(실적리스트, {"발송일자", "총발송", "성공", "실패", "대기", "성공률", "비고"}, {14, 10, 10, 10, 10, 10, 18});
    실적리스트->Block(1, -1, 7, -1).SetLock(true);
}

QString popCID큰창::unitText() const
{
    // The selection is taken by position and turned into one of the fixed words, so the visible
    // text of the box plays no part.
    const int i = 통계구분->ListIndex();
    return i >= 0 && i < 3 ? QString::fromUtf8(kUnits[i]) : QString();
}

void popCID큰창::통계구분_Click()
{
    if (loading_)
        return;
    const Unit u = unitOf(unitText());
    // Only the display changes; the pickers still hold a whole date, from which the query takes as
    // much as the unit needs.
    for (int k = 4; k <= 5; ++k)
        fndEday[size_t(k)]->edit->setDisplayFormat(u.pickerFormat);
    실적리스트->SetHeaderText(1, 0, u.header);
    LoadSmsStats();
}

void popCID큰창::LoadSmsStats()
{
    showPanel(문자실적판넬);
    // An exclusive group does not let its checked button be released. It is lifted for the loop
    // and set again at once, so that the tabs behave as before. The statistics have no tab of
    // their own, hence none stays checked.
    if (auto* g = 메뉴선택[0]->group()) {
        g->setExclusive(false);
        for (QPushButton* o : 메뉴선택)
            o->setChecked(false);
        g->setExclusive(true);
    }
    실적리스트->SetMaxRows(0);
    const Unit u = unitOf(unitText());
    ColumnResult rows;
    Runner run;
    const QVariantList p{u.keyLength, u.keyLength, fndEday[4]->ShownDate().toString(u.queryFormat),
                         fndEday[5]->ShownDate().toString(u.queryFormat)};
    // The time is cut in the inner select so that the length is bound once: repeated in the group
    // by it would be a second parameter, which the database would not take as the same expression.
    // "2024-05-17 09:30" cut to 7 characters counts under "2024-05". Periods without messages give
    // no row.
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db,
                                "select k as 해당월, count(*) as 총발송, "
                                "count(*) filter (where 결과 in ('발신', '수신')) as 성공, "
                                "count(*) filter (where 결과 = '실패') as 실패, "
                                "count(*) filter (where 결과 = '부재중') as 대기 "
                                "from (select substr(수신시각, 1, ?::int) as k, 결과 from sms수발신내역) s "
                                "where k >= ? and k <= ? group by k order by k",
                                {p[0], p[2], p[3]});
        }))
        return;
    실적리스트->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            실적리스트->SetText(c + 1, r + 1, rows.Text(r, c));
}

void popCID큰창::ExportSmsStats()
{
    const Unit u = unitOf(unitText());
    // The dates follow the chosen unit; for months the name ends in "202403~202405".
    const QString name = "SMS실적리스트_" + fndEday[4]->ShownDate().toString(u.fileFormat) + "~"
                         + fndEday[5]->ShownDate().toString(u.fileFormat);
    modMain::ExportSpreadToCsv(*실적리스트, name);
}

// ---------------------------------------------------------------- SMS sending

void popCID큰창::buildSend()
{
    문자발송판넬 = panel(SSPanel, "문자발송판넬");
    QWidget* p = 문자발송판넬;
    button(p, 7, "특수문자", 120, 120, 1300, 345);
    button(p, 8, "이모티콘", 1535, 120, 1300, 345);
    문자내용 = new QPlainTextEdit(p);
    문자내용->setObjectName("문자내용");
    문자내용->setGeometry(Vbc::Px(120), Vbc::Px(540), Vbc::Px(2715), Vbc::Px(2400));
    connect(문자내용, &QPlainTextEdit::textChanged, this, [this] { byteCounter(); });
    라벨 = label(p, QStringLiteral("0 / 80 Byte"), 120, 3000, 2715);
    라벨->setObjectName("라벨");
    button(p, 5, "대량등록", 120, 3330, 1275, 420);
    button(p, 6, "서식함저장", 1560, 3330, 1275, 420);
    발송리스트 = new Spread(p);
    발송리스트->setObjectName("발송리스트");
    발송리스트->Move(120, 3840, 2715, 1725);
    grid(발송리스트, {" ", "전화번호"}, {2.87, 17.5});
    발송리스트->Column(1).SetType(CellType::Button).SetButtonText("×");
    발송리스트->Column(2).SetLock(true);
    // Column 1 is the "×" button. The number leaves the line's list first, and the grid is then
    // read anew from there, so it can't show something the line does not hold.
    발송리스트->ButtonClicked = [this](int col, int row, short) {
        if (col != 1 || row < 1 || gCidOn != -1)
            return;
        const int code = Telephony::Instance().RemoveSmsRecipient(발송리스트->GetText(2, row));
        if (code == 200)
            RefreshSendList();
        else if (code == 0 || code == 2000 || code == 4004)
            MsgBox(smsAddResultText(code), MsgIcon::Question);
        else
            MsgBox(QStringLiteral("전화번호를 빼지 못했습니다. (코드 %1)").arg(code), MsgIcon::Question);
    };
    개별번호 = new rTextBox(p);
    개별번호->setObjectName("개별번호");
    개별번호->Move(120, 5640, 1725, 345);
    개별번호->KeyDown = [this](short& key, short&) {
        if (key == 13)
            개별번호추가(QString());
    };
    button(p, 9, "번호추가", 1890, 5640, 945, 345);
    회신번호 = new rTextBox(p);
    회신번호->setObjectName("회신번호");
    회신번호->Move(120, 6045, 1725, 345);
    label(p, QStringLiteral("회신번호"), 1890, 6090, 945);
    button(p, 10, "전송하기", 120, 6450, 2715, 420);
    // Nine templates in three columns and three rows: i = 4 is column 1, row 1, at left 2880 +
    // 2220 = 5100 and top 120 + 2100 = 2220. They start hidden and appear when LoadSmsTemplates()
    // has text for them.
    for (int i = 0; i < 9; ++i) {
        auto* slot = new QWidget(p);
        slot->setObjectName(QStringLiteral("서식함%1").arg(i));
        slot->setStyleSheet(QStringLiteral("#서식함%1 { background: rgb(250, 246, 220); border: 1px solid rgb(200, 190, 150); "
                                           "border-radius: 6px; }")
                                .arg(i));
        slot->setGeometry(Vbc::Px(2880 + (i % 3) * 2220), Vbc::Px(120 + (i / 3) * 2100), Vbc::Px(2115), Vbc::Px(2000));
        auto* text = new QPlainTextEdit(slot);
        text->setObjectName(QStringLiteral("서식문자%1").arg(i));
        text->setReadOnly(true);
        text->setFocusPolicy(Qt::NoFocus);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setGeometry(Vbc::Px(150), Vbc::Px(150), Vbc::Px(1815), Vbc::Px(1500));
        // Mouse events of a scrolling text field arrive at its viewport, so the filter and the
        // slot number go there and not on the field itself.
        text->viewport()->installEventFilter(this);
        text->viewport()->setProperty("slot", i);
        auto* del = new QPushButton(QStringLiteral("×"), slot);
        del->setObjectName(QStringLiteral("서식삭제%1").arg(i));
        del->setGeometry(Vbc::Px(1770), Vbc::Px(1710), Vbc::Px(285), Vbc::Px(255));
        connect(del, &QPushButton::clicked, this, [this, i] { 서식삭제_Click(i); });
        서식함[size_t(i)] = slot;
        서식문자[size_t(i)] = text;
        서식삭제[size_t(i)] = del;
        slot->hide();
    }
    for (int k = 0; k < 2; ++k) {
        auto* a = new QPushButton(k == 0 ? QStringLiteral("◀") : QStringLiteral("▶"), p);
        a->setObjectName(QStringLiteral("서식함화살표%1").arg(k));
        a->setGeometry(Vbc::Px(k == 0 ? 5100 : 6630), Vbc::Px(6420), Vbc::Px(585), Vbc::Px(465));
        connect(a, &QPushButton::clicked, this, [this, k] { 서식함화살표_Click(k); });
        서식함화살표[size_t(k)] = a;
    }
    페이지 = label(p, QStringLiteral("1 / 1"), 5820, 6540, 700);
    페이지->setObjectName("페이지");
}

void popCID큰창::byteCounter()
{
    QString text = 문자내용->toPlainText();
    if (Vb::LenB(text) > kSmsLimit) {
        short length = kSmsLimit;
        text = Func::CutByByteCount(text, 1, length);
        // Setting the shortened text would raise textChanged and call this method again, so the
        // signals are held back for the two changes. The cursor has to be moved because
        // setPlainText() puts it at the start, in front of what the user is typing.
        const QSignalBlocker block(문자내용);
        문자내용->setPlainText(text);
        문자내용->moveCursor(QTextCursor::End);
    }
    라벨->SetCaption(QStringLiteral("%1 / 80").arg(Vb::LenB(text)));
}

void popCID큰창::addRecipientResult(int code)
{
    if (code == 200)
        RefreshSendList();
    else
        MsgBox(smsAddResultText(code), MsgIcon::Question);
}

void popCID큰창::개별번호추가(const QString& vNumber)
{
    // Two ways in: the number menu passes a number, which is put into the box, while the button
    // and the Enter key pass an empty one and mean what was typed there.
    if (!vNumber.isEmpty()) {
        개별번호->SetText(vNumber);
    } else if (개별번호->Text().isEmpty()) {
        MsgBox(QStringLiteral("추가할 전화번호를 입력하세요."), MsgIcon::Question);
        개별번호->SetFocus();
        return;
    }
    if (gCidOn == -1)
        addRecipientResult(Telephony::Instance().AddSmsRecipient(개별번호->Text()));
    // Emptied whatever the line answered; a refusal has been reported by addRecipientResult() by
    // then.
    개별번호->SetText("");
    // The number menu can reach this window while it is loaded but not shown, and then the focus
    // stays where the user is.
    if (isVisible())
        개별번호->SetFocus();
}

void popCID큰창::ImportRecipientsCsv()
{
    const QString path = seams().OpenFileName(this, QStringLiteral("대량등록"), QString(),
                                              QStringLiteral("CSV (텍스트 파일) (*.csv)"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("파일을 열 수 없습니다."), MsgIcon::Exclamation);
        return;
    }
    const QByteArray bytes = f.read(4 << 20);
    // a text file holds no NUL byte and reads as UTF-8 or code page 949
    QString text = QString::fromUtf8(bytes);
    // UTF-8 is tried first, because text in another code page nearly always breaks its rules and
    // leaves replacement characters. Only then is it read as code page 949, and if characters are
    // still unreadable the file is refused below.
    if (!bytes.contains('\0') && text.contains(QChar::ReplacementCharacter))
        text = Cp949::Decode(bytes);
    if (bytes.contains('\0') || text.contains(QChar::ReplacementCharacter)) {
        MsgBox(QStringLiteral("문자 파일(CSV)이 아닙니다."), MsgIcon::Exclamation);
        return;
    }
    if (gCidOn != -1)
        return;
    // Every line goes to the line on its own, whatever an earlier line was answered; the line decides
    // which numbers it takes. A line's number is its first field (a name may follow a comma), without
    // quotes and the separators of a written number.
    struct Skipped {
        int line;
        QString text, why;
    };
    QList<Skipped> skipped;
    int taken = 0;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // Example: the line "\"02-000-0000\",memo" gives the field 02-000-0000 and, with the
        // separators removed, the number 020000000.
        const QString field = line.section(',', 0, 0).remove('"').trimmed();
        QString number = field;
        number.remove(QRegularExpression(QStringLiteral("[-() .]")));
        // Compared with '0' to '9' directly, since QChar::isDigit() would also let digits of other
        // scripts through. An empty number needs its own test, because all_of is true for nothing.
        if (number.isEmpty() || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
            // Lines are counted from 1 and blank ones are counted too, so the number agrees with
            // what an editor shows.
            skipped.push_back({i + 1, line, QStringLiteral("전화번호가 아닙니다")});
            continue;
        }
        const int code = Telephony::Instance().AddSmsRecipient(number);
        if (code == 200)
            ++taken;
        else
            skipped.push_back({i + 1, field, smsAddResultText(code)});
    }
    // Once after the loop and not per number: the grid then shows the whole list as the line holds
    // it.
    RefreshSendList();
    QString report = QStringLiteral("%1개의 번호를 추가했습니다.").arg(taken);
    if (!skipped.isEmpty()) {
        constexpr int kListed = 20;
        report += QStringLiteral("\n추가하지 못한 %1줄:").arg(skipped.size());
        // The report names at most 20 lines and gives the rest as a count: with 25 refused lines
        // it ends in "외 5줄".
        for (int k = 0; k < skipped.size() && k < kListed; ++k)
            report += QStringLiteral("\n%1번째 줄 %2: %3").arg(skipped[k].line).arg(skipped[k].text, skipped[k].why);
        if (skipped.size() > kListed)
            report += QStringLiteral("\n… 외 %1줄").arg(skipped.size() - kListed);
    }
    MsgBox(report, skipped.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation);
}

void popCID큰창::RefreshSendList()
{
    // The line's list is the only source. The numbers are shown as the line gives them, and the
    // "×" button hands the same text back for removal.
    발송리스트->SetMaxRows(0);
    const QStringList list = Telephony::Instance().SmsRecipients();
    if (list.isEmpty())
        return;
    발송리스트->SetMaxRows(list.size());
    for (int r = 0; r < list.size(); ++r)
        발송리스트->SetText(2, r + 1, list[r]);
}

void popCID큰창::SendSms()
{
    // Lives to the end of the method, questions and waiting included; if it isn't entered, nothing
    // is sent.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // The moment of the press. It becomes Send::began, which dates the history rows and fixes the
    // months in which log records may belong to the send.
    const QDateTime sent = Now();
    if (gCidOn == 0)
        return;
    const QString line = gMyLineNumber;
    if (line.size() < 8) {
        MsgBox(QStringLiteral("문자보내기를 할 번호가 없습니다."), MsgIcon::Question);
        return;
    }
    const QString callback = 회신번호->Text().isEmpty() ? line : 회신번호->Text();
    const QString message = 문자내용->toPlainText();
    // The line gets the message as typed, and the length test measures that one. The trimmed form
    // serves for the test for emptiness, for finding the records in the log and for the history.
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty()) {
        MsgBox(QStringLiteral("문자 내용이 없습니다."), MsgIcon::Question);
        문자내용->setFocus();
        return;
    }
    if (Vb::LenB(message) > kSmsLimit) {
        MsgBox(QStringLiteral("메시지 길이 오류(최대 80Bytes"), MsgIcon::Question);
        return;
    }
    Telephony::Control& control = Telephony::Instance();
    auto shown = [](const QStringList& numbers) {
        QStringList out;
        for (const QString& n : numbers)
            out << Formats::Phone(Telephony::StoredNumber(n));
        return out.join(", ");
    };
    // the recipients a send reached leave the line's list; the ones `kept` (digits) stay on it
    auto keepOnly = [this, &control](const QStringList& kept) {
        // SmsRecipients() gives a list by value, so removing numbers from the line does not
        // disturb the loop. The line may write a number with separators, hence the comparison by
        // digits and the removal by the line's own form.
        for (const QString& n : control.SmsRecipients())
            if (!kept.contains(Telephony::StoredNumber(n)))
                control.RemoveSmsRecipient(n);
        RefreshSendList();
    };
    // a send the line carried out to every recipient: the grid empties unless a number failed, and
    // then only the failed numbers stay for the next send
    auto report = [&](const SendLog& copied, const QString& done, const QString& how) {
        QString text;
        if (!copied.failed.isEmpty()) {
            QStringList failed;
            for (const QString& f : copied.failed)
                failed << Telephony::StoredNumber(f);
            keepOnly(failed);
            text = QStringLiteral("문자메시지를 일부 번호에 보내지 못했습니다. (코드 %1)\n%2\n"
                                  "보내지 못한 번호만 받는 번호에 남겨 두었습니다.")
                       .arg(kindText(5), shown(failed));
        } else {
            발송리스트->SetMaxRows(0);
            text = done;
            if (!copied.stored)
                text += QStringLiteral("\n전송내역은 저장하지 못했습니다.");
        }
        if (!how.isEmpty())
            text += "\n" + how;
        MsgBox(text, copied.failed.isEmpty() ? MsgIcon::Question : MsgIcon::Exclamation);
    };
    // a send the line's log settles for some recipients only: the ones sent leave the list, the
    // ones still open stay on it and are named
    auto partly = [&](const Settled& s, const QString& done) {
        // Example: sent to A, B and C; the log has A as sent and B as failed. `settled` is A and
        // B, so `sent` becomes A alone and only A leaves the list. C is named as unconfirmed and B
        // as failed.
        QStringList sent = s.copied.settled, failed;
        for (const QString& f : s.copied.failed)
            failed << Telephony::StoredNumber(f);
        sent.erase(std::remove_if(sent.begin(), sent.end(), [&](const QString& r) { return failed.contains(r); }),
                   sent.end());
        for (const QString& n : control.SmsRecipients())
            if (sent.contains(Telephony::StoredNumber(n)))
                control.RemoveSmsRecipient(n);
        RefreshSendList();
        QString text = (sent.isEmpty() ? QStringLiteral("회선의 문자 기록에서 일부 번호의 결과만 확인했습니다.")
                                       : done.arg(sent.size()))
                       + QStringLiteral("\n전송을 확인하지 못한 번호: %1\n"
                                        "회선이 이미 보냈을 수 있어 이 번호는 받는 번호에 그대로 두었습니다. 전송하기를 "
                                        "다시 누르면 다시 보내기 전에 회선의 문자 기록부터 확인합니다.")
                             .arg(shown(s.open));
        if (!failed.isEmpty())
            text += QStringLiteral("\n회선의 문자 기록에 실패로 남은 번호: %1").arg(shown(failed));
        MsgBox(text + "\n" + HowSettled(s.how), MsgIcon::Exclamation);
    };
    // Nothing new goes out until the earlier send has been looked up; otherwise pressing the
    // button again after a missing answer could deliver the same message twice.
    if (const std::optional<UnsettledSms::Send> open = UnsettledSms::Open()) {
        // settled first: the line may have sent it already
        const Settled earlier = SettleOpenSend(control, *open);
        switch (earlier.how) {
        case Settled::Answer:
        case Settled::Log:
            report(earlier.copied, QStringLiteral("앞서 보낸 문자메시지가 전송된 것을 확인했습니다. 다시 보내지 않았습니다."),
                   HowSettled(earlier.how));
            // The press is used up by the confirmation: the message now in the box isn't sent, and
            // the user presses again to send it.
            return;
        case Settled::Partly:
            partly(earlier, QStringLiteral("앞서 보낸 문자메시지가 %1개 번호에 전송된 것을 확인했습니다. 다시 보내지 "
                                           "않았습니다."));
            return;
        // Neither outcome proves anything about delivery, so the user decides. Declining leaves
        // the earlier send open, and the next press looks it up again.
        case Settled::Unknown:
        case Settled::NotInLog: {
            const QString what = earlier.how == Settled::NotInLog
                                     ? QStringLiteral("앞서 보낸 문자메시지의 전송 응답을 받지 못했고, 회선의 문자 기록에도 없습니다.")
                                     : QStringLiteral("앞서 보낸 문자메시지의 전송 응답을 받지 못했고, 회선의 문자 기록이 "
                                                      "비어 있거나 읽을 수 없어 확인하지 못했습니다.\n회선이 이미 보냈을 수 있습니다.");
            if (MsgBox(what + "\n" + DescribeSend(*open) + QStringLiteral("\n보내지 않은 것으로 보고 지금 보내시겠습니까?"),
                       MsgIcon::Question, MsgButtons::YesNo)
                != MsgResult::Yes)
                return;
            // From here on the earlier send is given up: its records are no longer looked for, and
            // the new send may take its place as the one open send.
            UnsettledSms::Forget();
            break;
        }
        case Settled::Refused: // certainly not sent: this one goes
            break;
        }
    }
    // what identifies this send in the line's log: the line's recipient list as the send goes
    UnsettledSms::Send send{trimmed, {}, sent, {}, true};
    for (const Telephony::SmsRecord& rec : control.SmsLog(1, 0, 20)) // what the log held before
        send.before << rec.identity;
    for (const QString& n : control.SmsRecipients())
        send.recipients << Telephony::StoredNumber(n);
    // Falls back on the numbers in the grid when the line gives no list; without recipients no
    // record of the log could be matched to the send.
    for (int r = 1; send.recipients.isEmpty() && r <= 발송리스트->MaxRows(); ++r)
        send.recipients << Telephony::StoredNumber(발송리스트->GetText(2, r));
    const int code = control.SendSms(line, callback, message);
    if (code == Telephony::kNoAnswer) {
        // Kept before the log is read: SettleOpenSend() forgets the send or narrows it to the open
        // recipients, and keeping it afterwards would undo that. It also means that the send is on
        // file should the program end while the log is being read.
        const bool kept = UnsettledSms::Keep(send);
        const Settled now = SettleOpenSend(control, send);
        switch (now.how) {
        case Settled::Answer:
        case Settled::Log:
            report(now.copied, QStringLiteral("문자메시지를 전송했습니다."), HowSettled(now.how));
            break;
        case Settled::Partly:
            partly(now, QStringLiteral("문자메시지를 %1개 번호에 전송한 것을 확인했습니다."));
            break;
        // A late refusal is worded like an immediate one. The recipients stay on the list, as
        // nothing was sent to them.
        case Settled::Refused:
            MsgBox(smsSendResultText(now.code) + "\n" + HowSettled(now.how), MsgIcon::Question);
            break;
        // The send stays open and the list untouched. If it could not be written to a file, it is
        // known only until the program ends, and the message says so.
        case Settled::Unknown:
        case Settled::NotInLog:
            MsgBox(QStringLiteral("문자메시지 전송 결과를 알 수 없습니다. 회선이 제때 응답하지 않았고, "
                                  "회선의 문자 기록에서도 아직 확인되지 않습니다.\n"
                                  "회선이 이미 보냈을 수 있어 받는 번호를 그대로 두었습니다. 전송하기를 다시 누르면 "
                                  "다시 보내기 전에 회선의 문자 기록부터 확인합니다.")
                       + (kept ? QString()
                               : QStringLiteral("\n이 전송을 파일에 남기지 못해, 프로그램을 다시 시작하면 이 확인은 "
                                                "하지 않습니다.")),
                   MsgIcon::Exclamation);
            break;
        }
        return;
    }
    // A definite answer other than success: nothing is kept open, and text and recipients stay for
    // another try.
    if (code != 200) {
        MsgBox(smsSendResultText(code), MsgIcon::Question);
        return;
    }
    // The line said 200, so the log is not needed to prove the send. It is read for the history
    // rows and for numbers whose record says 실패; the report mentions it if the history could not
    // be stored.
    report(CopySendLog(ReadSendLog(control, send).records, send), QStringLiteral("문자메시지를 전송했습니다."), QString());
}

void popCID큰창::LoadSmsTemplates(bool lastPage)
{
    // every slot empty until the read fills it: one the read did not fill shows nothing and deletes nothing
    for (size_t i = 0; i < 서식문자.size(); ++i) {
        서식문자[i]->setPlainText("");
        서식삭제[i]->setProperty("key", QVariant());
    }
    // Used on every way out, after a failed read too, so that empty slots vanish together with
    // their delete buttons.
    const auto showFilled = [this] {
        for (size_t i = 0; i < 서식함.size(); ++i)
            서식함[i]->setVisible(!서식문자[i]->toPlainText().trimmed().isEmpty());
    };
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, "select 일련번호, 문자내용 from 문자서식함 order by 일련번호");
        })) {
        showFilled();
        return;
    }
    // Rounded up to whole pages of nine: 9 templates give 1, 10 give 2, none gives 0.
    const int pages = (rows.RowCount() + 8) / 9;
    // Brings back a page past the end, which happens when "▶" is pressed on the last page or the
    // only template of that page is deleted. `lastPage` goes there directly.
    if (서식함페이지 > pages || lastPage)
        서식함페이지 = pages;
    if (서식함페이지 == 0) {
        showFilled();
        return;
    }
    페이지->SetCaption(QStringLiteral("%1 / %2").arg(서식함페이지).arg(pages));
    // Page 2 starts at row 9. The slots after the last row keep the emptiness set at the top.
    const int first = (서식함페이지 - 1) * 9;
    for (int i = 0; i < 9 && first + i < rows.RowCount(); ++i) {
        서식문자[size_t(i)]->setPlainText(rows.Text(first + i, 1));
        // The key travels with the slot, so a delete hits the template shown there, whatever has
        // been added since.
        서식삭제[size_t(i)]->setProperty("key", rows.Text(first + i, 0));
    }
    showFilled();
}

void popCID큰창::SaveSmsTemplate()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const QString trimmed = 문자내용->toPlainText().trimmed();
    if (trimmed.isEmpty()) {
        MsgBox(QStringLiteral("서식함에 저장할 문자내용이 입력되지 않았습니다."), MsgIcon::Question);
        문자내용->setFocus();
        return;
    }
    if (MsgBox(QStringLiteral("입력하신 문자내용을 서식함에 저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Runner run;
    if (!run.Execute(gCompanyDb, "insert into 문자서식함 (문자내용) values (?)", {trimmed}))
        return; // the message stays for another try
    문자내용->setPlainText("");
    // The list is sorted by 일련번호 and the new template is expected at its end, so the last page is
    // opened to show it.
    LoadSmsTemplates(true);
}

// Replaces the message being written. The change runs through byteCounter(), so a template over
// the limit is cut and the counter follows.
void popCID큰창::서식문자_Click(int slot) { 문자내용->setPlainText(서식문자[size_t(slot)]->toPlainText()); }

void popCID큰창::서식삭제_Click(int slot)
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    setFocus();
    // Read before the question is asked, so the answer applies to the template that stood in the
    // slot when the button was pressed.
    const QString key = 서식삭제[size_t(slot)]->property("key").toString();
    if (key.isEmpty())
        return; // a slot no read filled
    if (MsgBox(QStringLiteral("삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    if (run.Execute(gCompanyDb, "delete from 문자서식함 where 일련번호 = ?", {key.toLongLong()}))
        LoadSmsTemplates(false);
}

void popCID큰창::서식함화살표_Click(int index)
{
    if (index == 0) {
        if (서식함페이지 < 2)
            return;
        --서식함페이지;
    } else {
        // No upper bound is tested here, since the number of pages is known only after the read;
        // LoadSmsTemplates() sets the page back if it is too high.
        ++서식함페이지;
    }
    LoadSmsTemplates(false);
}
