// What a new user meets first: Korean standard buttons, the login and sign-in keys and fields, web
// entries without an address, and the month list's bounds.
#include "TestKit.h"

#include "controls/MyText.h"
#include "shell/Config.h"
#include "shell/MenuRights.h"
#include "shell/TaskWindow.h"
#include "shell/modMain.h"
#include "shellui/Translations.h"
#include "shellui/frmLogin.h"
#include "shellui/frmMain.h"
#include "shellui/pop새로운사용자등록.h"
#include "shellui/pop회사정보입력.h"
#include "shell/Password.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include "shell/Seams.h"

using namespace modMain;

TEST(QtTranslations, StandardButtonsSpeakKorean)
{
    // U+AC00 to U+D7A3 is the block of Hangul syllables. One such character is enough, so a label
    // may also carry a Latin shortcut letter.
    auto hangul = [](const QString& s) {
        return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    };
    QTranslator* qt = ShellUi::InstallQtTranslations();
    ASSERT_NE(qt, nullptr) << "Qt's Korean catalogue (qtbase_ko) was not found";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The texts are copied while the catalogue is installed. They are checked only after it has
    // been removed, so it is gone before the comparison box below is built.
    const QStringList texts = {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                               buttons.button(QDialogButtonBox::Ok)->text(),
                               buttons.button(QDialogButtonBox::Cancel)->text()};
    QCoreApplication::removeTranslator(qt);
    delete qt;
    for (const QString& t : texts)
        EXPECT_TRUE(hangul(t)) << t.toStdString();
    QMessageBox without; // the catalogue made the difference
    without.setStandardButtons(QMessageBox::Yes);
    EXPECT_EQ(without.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    // the calendar and the file dialog take their month and day names from the default locale
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().monthName(12), QStringLiteral("12월"));
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("월"));
    // Removing the translator does not undo the default locale, which is a setting of the whole
    // process. It is put back so that later tests do not run under the Korean one.
    QLocale::setDefault(QLocale::system());
}

TEST(QtTranslations, TheFileDialogSpeaksKoreanWhateverTheSystemLanguage)
{
    // The test runs as the program does: the application object made under the system's LANG.
    QTranslator* qt = ShellUi::InstallQtTranslations();
    ASSERT_NE(qt, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("보관"));
    QStringList shown;
    QString folderType, folderDate;
    int dateWidth = 0, dateTextWidth = 0, columnsEnd = 0, viewWidth = 0;
    QTimer poll;
    // SaveFileName blocks in a modal dialog, so the test looks at it from a timer that fires
    // inside the dialog's own event loop. The callback copies what it needs into the locals above
    // and then closes the dialog.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>() : nullptr;
        // Until the dialog and its list exist, the tick does nothing and the next one tries again.
        if (!list || !list->model())
            return;
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            if (list->model()->index(r, 0, root).data().toString() == QStringLiteral("보관")) {
                // In Qt's file system model column 2 is the type and column 3 the date of change.
                folderType = list->model()->index(r, 2, root).data().toString();
                folderDate = list->model()->index(r, 3, root).data().toString();
                dateWidth = list->header()->sectionSize(3);
                dateTextWidth = list->fontMetrics().horizontalAdvance(folderDate);
                columnsEnd = list->header()->length();
                viewWidth = list->viewport()->width();
            }
        // The model reads the directory in the background, so the folder's row may be missing at
        // first. An empty date means waiting for another tick.
        if (folderDate.isEmpty())
            return;
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->isVisible())
                shown << label->text();
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                shown << button->text();
        // The timer stops before the dialog closes, so the labels are not gathered a second time.
        poll.stop();
        dialog->reject();
    });
    poll.start(20);
    // The call returns only after the callback rejects the dialog, and a cancelled choice gives an
    // empty name.
    EXPECT_EQ(RealSeams().SaveFileName(nullptr, QStringLiteral("저장"), dir.path(), QString()), QString());
    QCoreApplication::removeTranslator(qt);
    delete qt;
    EXPECT_EQ(folderType, QStringLiteral("폴더"));
    // The expected day comes from the folder's own time stamp, not from the clock, so a run across
    // midnight still agrees. Only the start is compared, because the time of day follows it.
    const QString today = QFileInfo(dir.path() + "/보관").lastModified().toString("yy. M. d.");
    EXPECT_TRUE(folderDate.startsWith(today) && (folderDate.contains("오전") || folderDate.contains("오후")))
        << folderDate.toStdString();
    // Eight pixels beyond the text's width leave room for the cell's margins, so that the date is
    // not cut short.
    EXPECT_GE(dateWidth, dateTextWidth + 8);
    EXPECT_LE(columnsEnd, viewWidth) << "the dialog opens with its columns running out of the list";
    EXPECT_TRUE(shown.contains(QStringLiteral("파일 이름(&N):"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("저장(&S)"))) << shown.join('|').toStdString();
    // Three Latin letters in a row count as an English word. Shortcut letters such as the one in
    // "저장(&S)" stand alone and pass.
    for (const QString& text : shown) // nothing in English
        EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]{3,}"))) << text.toStdString();
}

// ---------------------------------------------------------------- login and sign-in

class LoginKeys : public VelquenTest {
protected:
    void TearDown() override
    {
        // The login window is a single shared instance. Resetting it keeps typed text and ticked
        // boxes from reaching the next test.
        frmLogin::reset();
        VelquenTest::TearDown();
    }
};

// An empty field that has no focus still shows on the white window.
TEST_F(LoginKeys, EmptyFieldsAreVisible)
{
    frmLogin& w = frmLogin::instance();
    w.show();
    QApplication::processEvents();
    const QImage face = w.grab().toImage();
    for (MyText* field : {w.txtID, w.txtpass}) {
        field->clearFocus();
        // geometry() is relative to the parent widget, so using it on the window's picture relies
        // on both fields lying directly on the window.
        const QRect r = field->geometry();
        int marked = 0;
        // Only the top and bottom pixel rows are sampled, 2 * width pixels in all. More than width
        // must differ from white, so one edge alone is not enough: for a field 100 wide, at least
        // 101 of 200.
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y : {r.top(), r.bottom()})
                marked += face.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(marked, r.width()) << "no visible edge on " << field->objectName().toStdString();
    }
}

// Enter runs the login check in the password field only: on a check box, the button or the id
// field it does nothing (and toggles no box).
TEST_F(LoginKeys, EnterOnCheckBoxesAndButtonDoesNotLogIn)
{
    frmLogin& w = frmLogin::instance();
    w.show();
    QApplication::processEvents();
    for (QWidget* target : std::initializer_list<QWidget*>{w.Check1, w.Check2, w.chameleonButton1, w.txtID}) {
        // Return is the key of the main block and Enter that of the number pad. Qt reports them as
        // different keys, so both are tried.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            ui().messages.clear();
            const bool checked = w.Check1->isChecked();
            QTest::keyClick(target, key);
            // With an empty id the login check would complain, as the password field shows below.
            // No message therefore means that the check did not run.
            EXPECT_EQ(ui().Texts(), QStringList{});
            EXPECT_EQ(w.Check1->isChecked(), checked);
        }
    }
    QTest::keyClick(w.txtpass, Qt::Key_Return);
    EXPECT_EQ(ui().Texts(), QStringList{QStringLiteral("아이디를 입력하세요.")});
}

TEST_F(LoginKeys, EnterInTheCompanySignInApplies)
{
    pop회사정보입력 dlg;
    dlg.show();
    dlg.activateWindow();
    // A widget reports keyboard focus only while its window is active, so the hasFocus() check
    // needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Enter in 회사아이디 goes on to 인증번호
    dlg.회사아이디->setFocus();
    QApplication::processEvents();
    QTest::keyClick(dlg.회사아이디, Qt::Key_Return);
    EXPECT_TRUE(dlg.인증번호->hasFocus());
    EXPECT_TRUE(ui().messages.empty());
    // Enter in 인증번호 applies: without a 회사아이디 the check refuses and goes back there
    dlg.인증번호->SetText("1234");
    QTest::keyClick(dlg.인증번호, Qt::Key_Return);
    EXPECT_EQ(ui().Texts(), QStringList{QStringLiteral("회사아이디를 입력하세요.")});
    EXPECT_TRUE(dlg.isVisible());
    // Enter on a focused button presses that button
    ui().messages.clear();
    // Button 1 applies, which the same refusal as before proves, and button 0 closes the dialog as
    // rejected.
    dlg.버튼배열[1]->setFocus();
    QTest::keyClick(dlg.버튼배열[1], Qt::Key_Return);
    EXPECT_EQ(ui().Texts(), QStringList{QStringLiteral("회사아이디를 입력하세요.")});
    dlg.버튼배열[0]->setFocus();
    QTest::keyClick(dlg.버튼배열[0], Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The first-user registration is filled by typing and Enter alone: each Enter goes on to the next field,
// Enter in 사용자이름 asks to register. Both sign-up pop-ups are fixed dialogs.
TEST_F(LoginKeys, EnterWalksTheFirstUserRegistration)
{
    pop새로운사용자등록 reg;
    reg.show();
    reg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reg));
    reg.아이디->setFocus();
    QApplication::processEvents();
    const QVector<MyText*> order{reg.아이디, reg.비밀번호, reg.비밀번호확인, reg.사용자명};
    // The answer is queued before any typing, because Enter in the last field asks its question at
    // once. With No the dialog stays open and its fields can still be read.
    ui().answers.push_back(MsgResult::No);
    for (MyText* field : order) {
        // Keys go to whichever widget has the focus, not to the expected field, so the walk
        // depends on Enter alone. The assertion stops the test at the first wrong step, before
        // text lands in another field.
        ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
        // The same text goes into every field, so the password and its confirmation agree and the
        // walk can reach the question.
        QTest::keyClicks(QApplication::focusWidget(), "abc1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    for (MyText* field : order)
        EXPECT_EQ(field->Text(), "abc1");
    ASSERT_EQ(ui().Texts(), QStringList{QStringLiteral("새로운 사용자를 등록하시겠습니까?")});
    EXPECT_TRUE(reg.isVisible());

    pop회사정보입력 sign;
    for (QDialog* d : std::initializer_list<QDialog*>{&reg, &sign}) {
        d->show();
        QApplication::processEvents();
        // Equal minimum and maximum sizes are what makes a dialog fixed. It must then be at least
        // as high as its layout asks, since the user cannot enlarge it.
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << d->windowTitle().toStdString();
        EXPECT_GE(d->height(), d->sizeHint().height());
    }
}

// What the README promises: the first user's password has no minimum length; the four-character rule
// is the login's, for a user whose password is empty.
class FirstPasswords : public DbTest {};

TEST_F(FirstPasswords, RegistrationTakesThreeCharactersTheLoginPromptDoesNot)
{
    OpenAll();
    pop새로운사용자등록 reg;
    reg.아이디->SetText("boss");
    reg.비밀번호->SetText("abc");
    reg.비밀번호확인->SetText("abc");
    reg.사용자명->SetText(QStringLiteral("사장"));
    // This Yes answers the question whether to register, which the click on button 1 brings up.
    ui().answers.push_back(MsgResult::Yes);
    QTest::mouseClick(reg.버튼배열[1], Qt::LeftButton);
    EXPECT_EQ(reg.result(), QDialog::Accepted);
    // The stored value is tested through Password::Matches, so the test does not depend on the
    // form in which the password is kept.
    EXPECT_TRUE(Password::Matches("abc", Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'boss'").Text("비밀번호")));

    // Emptying the stored password puts the user in the state where the login asks for a new one.
    Query(companyDb, "update 로그인 set 비밀번호 = '' where 아이디 = 'boss'");
    frmLogin& w = frmLogin::instance();
    w.txtID->SetText("boss");
    w.txtpass->SetText("x");
    ui().messages.clear();
    // The prompt receives "abc", three characters and so one short of the four that the login
    // demands, although registration has just accepted the same text.
    ui().inputs.push_back("abc");
    w.CheckLogin();
    ASSERT_FALSE(ui().messages.empty()); // the prompt, then the refusal
    EXPECT_EQ(ui().messages.back().text,
              QStringLiteral("비밀번호의 자릿수가 너무 적습니다.\n4자리 이상의 문자 혹은 숫자로 구성해 주십시오."));
    // A refused password must not be saved, so the column is still empty.
    EXPECT_EQ(Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'boss'").Text("비밀번호"), QString());
    // The TearDown of LoginKeys does not run for this fixture, so the test resets the shared login
    // window itself.
    frmLogin::reset();
}

// ---------------------------------------------------------------- help and support addresses

namespace {
// Stands in for the support browser window and counts how often one is made, so the tests can tell
// whether the menu opened it.
struct SupportStandIn : QLabel, TaskWindow {
    static inline int created = 0;
    SupportStandIn() { ++created; }
};
} // namespace

class WebEntries : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // The counter is static and outlives each test, so it starts again from zero here.
        SupportStandIn::created = 0;
        frmMain::RegisterTaskWindow("frmWebBrowser", [] { return new SupportStandIn; });
    }
    void TearDown() override
    {
        frmMain::reset();
        DbTest::TearDown();
    }
};

TEST_F(WebEntries, WithoutAnAddressOneMessageAndNothingOpens)
{
    frmMain& m = frmMain::instance();
    // Empty, a lone slash, blanks, another scheme and a name without a scheme all count as no
    // address. Each is tried with both commands, ten calls in all.
    for (const char* address : {"", "/", "  ", "ftp://host", "host-only"}) {
        Config::SetOverride("web/central", address);
        for (const auto& [id, text] : {std::pair{kHelpCommand, "도움말 페이지의 주소가 설정되어 있지 않아 프로그램 도움말을 열 수 "
                                                                "없습니다.\n관리자에게 문의하세요."},
                                        std::pair{1104, "원격지원 페이지의 주소가 설정되어 있지 않아 원격지원을 열 수 없습니다.\n"
                                                        "관리자에게 문의하세요."}}) {
            ui().messages.clear();
            m.HandleMenuCommand(id);
            // The size is asserted first because the next checks read messages[0].
            ASSERT_EQ(ui().messages.size(), 1u) << address << " " << id;
            EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(text)); // the setting is the README's, not the clerk's
            EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation); // a failure in our own words
        }
    }
    // Opened pages and windows are not cleared inside the loop, so these three checks cover all
    // ten calls together.
    EXPECT_TRUE(ui().urls.isEmpty());
    EXPECT_EQ(SupportStandIn::created, 0);
    EXPECT_TRUE(m.taskWindows().isEmpty());
}

TEST_F(WebEntries, WithAnAddressHelpAndSupportOpen)
{
    // The setting ends in a slash, yet the page opened below has just one before "manual", so
    // joining must not double it.
    Config::SetOverride("web/central", "http://help.example:8080/");
    frmMain& m = frmMain::instance();
    ui().messages.clear();
    m.HandleMenuCommand(kHelpCommand);
    EXPECT_EQ(ui().urls, QStringList{"http://help.example:8080/manual/online_manual.html"});
    m.HandleMenuCommand(1104);
    // Help goes out as an address while support opens as a task window, so after both commands
    // there is exactly one window.
    EXPECT_EQ(SupportStandIn::created, 1);
    EXPECT_EQ(m.taskWindows().size(), 1);
    EXPECT_TRUE(ui().messages.empty());
}

// ---------------------------------------------------------------- months

TEST(MonthList, EmptyOrInvalidFirstDateGivesNoMonths)
{
    const QDate last(2011, 3, 1);
    // February 30 does not exist and an empty text is no date, so all three are invalid QDates.
    // The last date is valid, which leaves the first one as the reason for the empty list.
    for (const QDate& first : {QDate(), QDate(2011, 2, 30), QDate::fromString("", "yyyy-MM-dd")})
        EXPECT_TRUE(modMain::MonthList(first, last).isEmpty());
    EXPECT_TRUE(modMain::MonthList(QDate(), QDate()).isEmpty());
    // a valid first date with an invalid last one: its own month only
    EXPECT_EQ(modMain::MonthList(QDate(2011, 2, 3), QDate()), QStringList{"2011-02"});
}
