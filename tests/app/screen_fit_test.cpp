// Every menu window on the demo data, after its query: each cell of each grid and totals bar shows
// its whole text inside its column, in the font it is drawn in. Free-text columns may run out. Each
// date box and each read-only amount field shows its whole text too.
#include "GridKit.h"
#include "TestKit.h"

#include "app/ShippedWindows.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rTextBox.h"
#include "reports/frm운송현황.h"
#include "shellui/frmMain.h"
#include "util/frmWebBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTabBar>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace modMain;

namespace {

class ScreenFitTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        frmWebBrowser::PrepareWebEngine(); // as the program starts it
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        font_ = QApplication::font();
        QApplication::setFont(QFont("NanumGothic", 9)); // the program's font
        Vbc::InstallFontSubstitutes();
        DemoDbTest::SetUp();
        OpenAll();
        ShippedWindows::Register();
    }
    void TearDown() override
    {
        frmMain::reset();
        DemoDbTest::TearDown();
        QApplication::setFont(font_);
    }
    // The main window at that size, every dialog a window opens answered with a cancel.
    void ShowMainWindow(frmMain& m, QSize size)
    {
        m.setGeometry(QRect(QPoint(0, 0), size));
        m.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        Settle();
        ui().onDialog = [](QDialog&) { return int(QDialog::Rejected); };
        unblock_.setInterval(30);
        QObject::connect(&unblock_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
        });
        unblock_.start();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QFont font_;
    QTimer unblock_;
};

// Columns whose texts are sentences or places, allowed to run out of their cells.
bool FreeTextColumn(const QString& header)
{
    static const QRegularExpression words(QStringLiteral("비고|메모|품목|주소|적요|상차지|하차지|내용"));
    return words.match(header).hasMatch();
}

// Every cell of the grid whose text is not drawn whole inside its column, as readable lines.
QStringList CutCells(const QString& window, Spread& grid, int gridNo)
{
    QStringList out;
    const int rows = std::min(grid.MaxRows(), 400);
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        if (grid.isColumnHidden(c - 1) || grid.columnWidth(c - 1) <= 0)
            continue;
        const QString header = grid.model()->headerData(c - 1, Qt::Horizontal).toString().simplified();
        if (FreeTextColumn(header))
            continue;
        for (int r = 1; r <= rows; ++r) {
            if (grid.isRowHidden(r - 1))
                continue;
            const CellType type = grid.Format(c, r).type;
            if (type == CellType::CheckBox || type == CellType::Button)
                continue;
            const QString shown = grid.model()->index(r - 1, c - 1).data().toString().remove('\n');
            if (shown.trimmed().isEmpty())
                continue;
            const DrawnCell drawn = PaintCell(grid, c, r);
            if (drawn.Fits() && drawn.Text() == shown)
                continue;
            qreal right = 0;
            for (const DrawnText& t : drawn.runs)
                right = std::max(right, t.box.right());
            out << QStringLiteral("%1 grid %2 (%3) [%4] row %5: \"%6\" drawn \"%7\" %8px in %9px")
                       .arg(window)
                       .arg(gridNo)
                       .arg(grid.MaxRows() == 1 && !grid.ColHeadersShow() ? "totals" : "list", header)
                       .arg(r)
                       .arg(shown, drawn.Text())
                       .arg(drawn.runs.empty() ? 0 : int(right - drawn.runs.front().box.left()))
                       .arg(drawn.cell.width());
        }
    }
    return out;
}

// The room a line edit draws its text in, as QLineEdit lays it out: the style's contents rectangle,
// less the text margins and the edit's own two pixels on each side.
int TextRoom(const QLineEdit& edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(&edit);
    panel.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (edit.isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    panel.features = edit.hasFrame() ? QStyleOptionFrame::None : QStyleOptionFrame::Flat;
    const QRect r = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit).marginsRemoved(edit.textMargins());
    return r.width() - 2 * 2;
}

// Every visible date box and read-only amount field of the window whose text is wider than its room.
QStringList CutFields(const QString& window, QWidget& w)
{
    static const QRegularExpression amount(QStringLiteral("^-?[0-9,]+(\\.[0-9]+)?$"));
    QStringList out;
    auto check = [&](const QString& kind, const QLineEdit& edit) {
        const QString text = edit.displayText();
        const int wide = edit.fontMetrics().horizontalAdvance(text), room = TextRoom(edit);
        if (wide > room)
            out << QStringLiteral("%1 %2 \"%3\" %4px in %5px").arg(window, kind, text).arg(wide).arg(room);
    };
    for (QDateEdit* date : w.findChildren<QDateEdit*>())
        if (date->isVisible())
            if (const QLineEdit* edit = date->findChild<QLineEdit*>())
                check(QStringLiteral("date box"), *edit);
    for (QLineEdit* edit : w.findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->isReadOnly() && amount.match(edit->displayText()).hasMatch()
            && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            check(QStringLiteral("amount field"), *edit);
    return out;
}

// Controls known to be cut at the laptop size, left to the work on their own windows: window title
// and the control's text. Each is still reported when it is no longer cut, so the entry goes then.
const std::vector<std::pair<const char*, const char*>> kKnownCut = {};

bool KnownCut(const QString& line)
{
    for (const auto& [window, text] : kKnownCut)
        if (line.startsWith(QString::fromUtf8(window) + ": ") && line.contains(" \"" + QString::fromUtf8(text) + "\" "))
            return true;
    return false;
}

// Every visible control of the window that is not shown whole: running past the window's edge or
// past a panel it stands in. Parts of grids and of other composite controls are the controls' own.
QStringList CutControls(const QString& window, QWidget& w)
{
    QStringList out;
    auto insideComposite = [&w](const QWidget* c) {
        for (const QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
                || qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractButton*>(p))
                return true;
        return false;
    };
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow() || insideComposite(c))
            continue;
        const auto* label = qobject_cast<QLabel*>(c);
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)
            || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QAbstractItemView*>(c)
            || qobject_cast<QTabBar*>(c) || (label && !label->text().trimmed().isEmpty());
        if (!control)
            continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        QRect room = w.rect();
        QString edge = QStringLiteral("the window");
        for (const QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget()) {
            const QRect pr(p->mapTo(&w, QPoint(0, 0)), p->size());
            if (!pr.contains(r.adjusted(1, 1, -1, -1)) && room.contains(pr)) {
                room = pr;
                edge = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
            }
        }
        if (!room.contains(r.adjusted(1, 1, -1, -1)))
            out << QStringLiteral("%1: %2 \"%3\" at %4,%5 %6x%7 runs past %8 (%9,%10 %11x%12)")
                       .arg(window, QString::fromLatin1(c->metaObject()->className()),
                            label ? label->text().simplified()
                                  : qobject_cast<QAbstractButton*>(c) ? static_cast<QAbstractButton*>(c)->text().simplified()
                                                                       : c->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       .arg(edge)
                       .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
    }
    return out;
}

} // namespace

TEST_F(ScreenFitTest, EveryMenuWindowShowsItsFiguresWholeAfterItsQuery)
{
    frmMain& m = frmMain::instance();
    ShowMainWindow(m, QSize(1600, 1000));

    // the menu's windows, a party for the histories that ask for one
    struct MenuWindow {
        int id;
        const char* form;
        const char* party;
    };
    const MenuWindow windows[] = {
        {1101, nullptr, nullptr}, {1102, nullptr, nullptr}, {1201, nullptr, nullptr}, {1203, nullptr, nullptr},
        {1301, nullptr, nullptr}, {1302, nullptr, nullptr}, {1501, nullptr, nullptr}, {1502, nullptr, nullptr},
        {1503, nullptr, nullptr}, {1504, nullptr, nullptr}, {1505, nullptr, nullptr}, {1506, nullptr, nullptr},
        {1507, nullptr, nullptr}, {1601, nullptr, nullptr}, {1602, nullptr, nullptr}, {1603, nullptr, nullptr},
        {1604, nullptr, nullptr}, {1605, nullptr, nullptr}, {1606, nullptr, nullptr}, {0, "frm총지급결과조회", nullptr},
        {1701, nullptr, nullptr}, {1401, nullptr, nullptr}, {1402, nullptr, "(주)한빛물산"},
        {1403, nullptr, "한길로지스(주)"}, {1404, nullptr, "서울80바1234"}, {1405, nullptr, nullptr},
        {0, "frm화물정보입력", nullptr},
    };
    QStringList cut;
    int cells = 0;
    for (const MenuWindow& mw : windows) {
        if (mw.form)
            m.ShowTaskWindow(QString::fromUtf8(mw.form));
        else
            m.HandleMenuCommand(mw.id);
        Settle();
        QMdiSubWindow* sub = m.workspace()->activeSubWindow();
        ASSERT_TRUE(sub && sub->widget()) << mw.id;
        QWidget* w = sub->widget();
        const QString title = w->windowTitle();
        SCOPED_TRACE(title.toStdString());
        if (mw.party)
            if (auto* history = dynamic_cast<frm운송현황*>(w))
                history->compname->SetText(QString::fromUtf8(mw.party));
        // the window's own query button, as a user presses it
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->text().trimmed() == QStringLiteral("조회")) {
                QTest::mouseClick(b, Qt::LeftButton);
                Settle();
                break;
            }
        int gridNo = 0;
        for (Spread* grid : w->findChildren<Spread*>()) {
            if (!grid->isVisible())
                continue;
            ++gridNo;
            for (int r = 1; r <= grid->MaxRows(); ++r)
                for (int c = 1; c <= grid->MaxCols(); ++c)
                    cells += !grid->GetText(c, r).isEmpty();
            cut << CutCells(title, *grid, gridNo);
        }
        cut << CutFields(title, *w);
        ui().messages.clear();
        sub->close();
        Settle();
    }
    EXPECT_GT(cells, 500); // the demo data filled the lists
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cells cut:\n" << cut.join('\n').toStdString();
}

// Every menu window in the main window of a 1366 x 768 laptop: each control shown whole inside the
// window and the panel it stands in. $VELQUEN_SCREENSHOT_DIR, when set, gets a picture of each.
TEST_F(ScreenFitTest, EveryMenuWindowKeepsItsControlsWholeOnALaptopScreen)
{
    frmMain& m = frmMain::instance();
    ShowMainWindow(m, QSize(1366, 768));
    const QString shots = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    // 0: the central order board, -1: the payout results, both opened by name (no menu command)
    const int ids[] = {1101, 1102, 1201, 1203, 1301, 1302, 1501, 1502, 1503, 1504, 1505, 1506, 1507,
                       1601, 1602, 1603, 1604, 1605, 1606, -1, 1701, 1401, 1402, 1403, 1404, 1405, 0};
    QStringList cut;
    int windows = 0;
    for (int id : ids) {
        if (id > 0)
            m.HandleMenuCommand(id);
        else
            m.ShowTaskWindow(id ? QStringLiteral("frm총지급결과조회") : QStringLiteral("frm화물정보입력"));
        Settle();
        QMdiSubWindow* sub = m.workspace()->activeSubWindow();
        ASSERT_TRUE(sub && sub->widget()) << id;
        QWidget* w = sub->widget();
        ++windows;
        cut << CutControls(w->windowTitle(), *w);
        if (!shots.isEmpty())
            m.grab().save(QDir(shots).filePath(QStringLiteral("%1.png").arg(id > 0 ? QString::number(id) : w->windowTitle())));
        ui().messages.clear();
        sub->close();
        Settle();
    }
    EXPECT_EQ(windows, int(std::size(ids)));
    QStringList unexpected;
    for (const QString& line : cut)
        if (!KnownCut(line))
            unexpected << line;
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.size() << " controls cut:\n" << unexpected.join('\n').toStdString();
    for (const auto& [window, text] : kKnownCut) {
        const QString entry = QString::fromUtf8(window) + ": \"" + QString::fromUtf8(text) + "\"";
        EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [&](const QString& line) {
            return line.startsWith(QString::fromUtf8(window) + ": ") && line.contains(" \"" + QString::fromUtf8(text) + "\" ");
        })) << entry.toStdString() << " is whole now: take it off the known list";
    }
}
