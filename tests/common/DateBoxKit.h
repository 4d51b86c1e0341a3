#pragma once
// Date edits driven as a user drives them: a date typed key by key after a click into its day part,
// and clicks that the window system delivers to whatever lies under the pointer (the edit's text,
// its frame, its drop-down button).
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <vector>

inline void TypeDate(QDateEdit& edit, const QString& typed, QWidget& next)
{
    if (!edit.window()->isActiveWindow()) {
        edit.window()->activateWindow();
        QTest::qWaitForWindowActive(edit.window());
    }
    auto* line = edit.findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 3, line->height() / 2));
    QApplication::processEvents();
    for (QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    next.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The point of `w`, in `w`'s coordinates, in its top-level window's.
inline QPoint InWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }

// A click at `p` of `w` through its window: it reaches the widget under the pointer, as a user's does.
inline void UserClick(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(w->window()->windowHandle(), button, {}, InWindow(w, p));
    QApplication::processEvents();
}
inline void UserDoubleClick(QWidget* w, QPoint p)
{
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
    QApplication::processEvents();
}
// The left button held down at `p` for `ms` milliseconds, then let go.
inline void UserHold(QWidget* w, QPoint p, int ms)
{
    QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
    QTest::qWait(ms);
    QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
    QApplication::processEvents();
}

// The middle of the digits of one part of a "yyyy-MM-dd" date edit, in the edit's coordinates.
inline QPoint DatePart(QDateEdit& edit, QDateTimeEdit::Section part)
{
    auto* line = edit.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    const QString text = line->displayText();
    const int start = part == QDateTimeEdit::YearSection ? 0 : part == QDateTimeEdit::MonthSection ? 5 : 8;
    const int len = part == QDateTimeEdit::YearSection ? 4 : 2;
    const QFontMetrics fm(line->font());
    // the line edit draws its text 2 pixels in from its contents' left side
    const int x = line->contentsRect().left() + 2 + fm.horizontalAdvance(text.left(start)) +
                  fm.horizontalAdvance(text.mid(start, len)) / 2;
    return line->mapTo(&edit, QPoint(x, line->height() / 2));
}

// Clicks a user makes into a date edit: on each part of its date, and on the frame around the
// date beside each part. `part` is the part the click selects in an edit that has the focus.
struct DateBoxClick {
    const char* what;
    QDateTimeEdit::Section part;
    QPoint (*at)(QDateEdit&);
};
inline const std::vector<DateBoxClick>& DateBoxClicks()
{
    using S = QDateTimeEdit::Section;
    static const std::vector<DateBoxClick> clicks = {
        {"year", S::YearSection, [](QDateEdit& e) { return DatePart(e, S::YearSection); }},
        {"month", S::MonthSection, [](QDateEdit& e) { return DatePart(e, S::MonthSection); }},
        {"day", S::DaySection, [](QDateEdit& e) { return DatePart(e, S::DaySection); }},
        {"frame left", S::YearSection, [](QDateEdit& e) { return QPoint(0, e.height() / 2); }},
        {"frame top", S::MonthSection, [](QDateEdit& e) { return QPoint(DatePart(e, S::MonthSection).x(), 0); }},
        {"frame bottom", S::DaySection,
         [](QDateEdit& e) { return QPoint(DatePart(e, S::DaySection).x(), e.height() - 1); }},
    };
    return clicks;
}
