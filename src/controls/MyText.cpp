/*
 * A one-line edit box that shows its value formatted by a text type and derives the value back
 * from the shown text. Typing arrives through textChanged in onEdited, which strips the formatting
 * (ValueOf), applies the byte limit, formats again (Display) and puts the caret back; text set by
 * code goes through show. While inShow_ is set, the box's own setText calls are not taken for
 * typing. Change is raised against shown_, the last displayed text; Changed is raised by commit
 * against committed_, the last accepted text, on Enter, on leaving the box and after SetText.
 */
#include "controls/MyText.h"

#include "controls/ImeMode.h"
#include "controls/OwnControl.h"

#include "shell/Cp949.h"
#include "shell/Formats.h"
#include "shell/modMain.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>

#include <algorithm>

namespace {

// Types whose value is ASCII digits alone. Type 5, the amount, also has a sign and a decimal point
// and is handled apart.
bool digitsKind(int t) { return t == 1 || t == 2 || t == 3 || t == 4 || t == 7 || t == 9; }

// A character of the shown text that formatting put there (not part of the value).
bool formatChar(int t, QChar c)
{
    // In an amount only the comma is formatting; "-" and "." belong to the value and count when
    // the caret is placed.
    if (t == 5)
        return c == ',';
    if (digitsKind(t))
        return !(c.isDigit() && c.unicode() < 128);
    return false;
}

// Text an amount box can hold: an optional leading "-", digits and "," and at most one ".", with
// blanks only around it.
bool amountShape(const QString& text)
{
    // Unfinished input such as "", "-" or "12." passes, so a number can be typed from its start;
    // "1-2" and "1.2.3" fail.
    const QString t = text.trimmed();
    bool dot = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c.isDigit() && c.unicode() < 128) || c == ',' || (c == '-' && i == 0))
            continue;
        if (c != '.' || dot)
            return false;
        dot = true;
    }
    return true;
}

QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // one at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567". The i > 0 test keeps "123"
        // from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

class PasswordStyle : public QProxyStyle {
public:
    explicit PasswordStyle(char16_t ch) : ch_(ch) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        // QLineEdit asks its style for the mask character; other hints go on to the underlying
        // style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return ch_;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    char16_t ch_;
};

} // namespace

MyText::MyText(QWidget* parent) : QLineEdit(parent)
{
    Vbc::InstallFontSubstitutes();
    setFont(Vbc::DefaultFont());
    setFrame(false);
    setContentsMargins(0, 0, 0, 0);
    setTextMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { onEdited(t); });
    repaintColors();
}

// ---- formatting ----

QString MyText::ValueOf(int textType, const QString& text, bool keepLeadingZeros)
{
    // The sign counts only before the first digit or point, and a second point is dropped, as is
    // everything else that is not a digit: "-1,234.50" becomes "-1234.50".
    if (textType == 5) {
        QString sign, intPart, dec;
        bool dot = false, any = false;
        for (QChar c : text) {
            if (c.isDigit() && c.unicode() < 128) {
                (dot ? dec : intPart) += c;
                any = true;
            } else if (c == '-' && !any && !dot && sign.isEmpty()) {
                sign = "-";
            } else if (c == '.' && !dot) {
                dot = true;
            }
        }
        // Stops at the last digit, so "007" becomes "7" and "000" becomes "0".
        while (!keepLeadingZeros && intPart.size() > 1 && intPart[0] == '0')
            intPart.remove(0, 1);
        if (intPart.isEmpty() && dot)
            intPart = "0";
        // A trailing point stays in the value; otherwise "12." would lose its point before the
        // decimals could be typed. TextVal removes it for callers.
        return sign + intPart + (dot ? "." + dec : QString());
    }
    if (digitsKind(textType)) {
        QString d;
        for (QChar c : text)
            if (c.isDigit() && c.unicode() < 128)
                d += c;
        // Type 4 holds at most eight digits: four, two and two in Display.
        return textType == 4 ? d.left(8) : d;
    }
    return text;
}

QString MyText::Display(int textType, const QString& value, int dash, int dateDevider)
{
    switch (textType) {
    case 1:
    case 2: return dash ? Formats::BusinessNo(value) : value;
    case 3: return dash ? Formats::Postcode(value) : value;
    case 7:
    case 9: return dash ? Formats::Phone(value) : value;
    case 4: {
        static const QString seps[] = {"", "-", "/", "."};
        // A divider outside 0 to 3 shows the digits without a separator.
        const QString sep = dateDevider >= 0 && dateDevider <= 3 ? seps[dateDevider] : QString();
        QString out = value.left(4);
        // A separator appears only once a digit follows it, so backspacing over one works. With
        // divider 1, "2024" stays as it is, "20240" shows as "2024-0" and "20240115" as
        // "2024-01-15".
        if (value.size() > 4)
            out += sep + value.mid(4, 2);
        if (value.size() > 6)
            out += sep + value.mid(6, 2);
        return out;
    }
    case 5: {
        QString v = value, sign;
        // The sign comes off before grouping, because group counts characters: "-123" would turn
        // into "-,123". The fraction is put back ungrouped.
        if (v.startsWith('-')) {
            sign = "-";
            v.remove(0, 1);
        }
        const qsizetype dot = v.indexOf('.');
        const QString intPart = dot < 0 ? v : v.left(dot);
        return sign + group(intPart) + (dot < 0 ? QString() : v.mid(dot));
    }
    default: return value;
    }
}

QString MyText::TextVal() const
{
    QString v = ValueOf(textType_, text(), keepZeros_);
    if (textType_ == 5) {
        // Callers get a finished number: "12." gives "12", and a lone "-" gives an empty text.
        if (v.endsWith('.'))
            v.chop(1);
        if (v == "-")
            v.clear();
    }
    return v;
}

// ---- value assignment ----

void MyText::SetText(const QString& text)
{
    // Accepts formatted or plain text, since it is reduced to the value first. Change comes from
    // show, then Changed from commit, whose handler can still cancel.
    const QString d = Display(textType_, ValueOf(textType_, text, keepZeros_), dash_, dateDevider_);
    show(d, int(d.size()));
    commit();
}

void MyText::SetTextVal(const QString& value) { SetText(value); }

void MyText::SetKeepLeadingZeros(bool keep)
{
    keepZeros_ = keep;
    // Setting the same type again reformats the current text under the new option; SetDash and
    // SetDateDevider do likewise.
    SetTextType(textType_);
}

void MyText::SetTextType(int type)
{
    textType_ = type;
    show(Display(textType_, ValueOf(textType_, text(), keepZeros_), dash_, dateDevider_));
    // The reformatted text becomes the accepted one, so the next commit does not report a mere
    // change of format as an edit.
    committed_ = text();
    // An input mode other than 0 keeps its own hints.
    if (imeMode_ == 0)
        setInputMethodHints(textType_ == 0 ? Qt::ImhNone : Qt::ImhPreferNumbers);
}

void MyText::SetDash(int dash)
{
    dash_ = dash;
    SetTextType(textType_);
}

void MyText::SetDateDevider(int devider)
{
    dateDevider_ = devider;
    SetTextType(textType_);
}

void MyText::show(const QString& display, int caret)
{
    const bool differs = display != text();
    if (differs) {
        inShow_ = true;
        QLineEdit::setText(display);
        inShow_ = false;
    }
    // Updated before Change runs, so a handler that sets the text again compares with what is on
    // screen.
    shown_ = display;
    if (caret >= 0)
        setCursorPosition(caret);
    if (differs && Change)
        Change();
}

void MyText::onEdited(const QString& typed)
{
    // setText emits textChanged during the call; without this return the box would format its own
    // output as typing.
    if (inShow_)
        return;
    const int cur = cursorPosition();
    if (textType_ == 5 && !amountShape(typed)) {
        // Not a number: the box keeps what it held rather than making another number of it.
        inShow_ = true;
        QLineEdit::setText(shown_);
        inShow_ = false;
        // The caret steps back by what the refused edit added: "1,234" edited to "1,2x34" with the
        // caret at 4 gives 4 - (6 - 5) = 3. The clamp keeps it inside the old text.
        setCursorPosition(std::clamp(cur - int(typed.size() - shown_.size()), 0, int(shown_.size())));
        modMain::MsgBox(QStringLiteral("숫자만 입력할 수 있습니다."), MsgIcon::Exclamation);
        return;
    }
    QString value = ValueOf(textType_, typed, keepZeros_);
    // The caret is remembered as the number of value characters to its left, because separators
    // may come or go. Amount "1234" with the caret at the end gives 4, and the loop below stops at
    // position 5 of "1,234".
    int keep = int(ValueOf(textType_, typed.left(cur), keepZeros_).size());
    if (maxBytes_ > 0) {
        // The limit is in CP949 bytes, where a Hangul syllable takes two. Characters just before
        // the caret go first, so new input gives way and the text already there stays: with limit
        // 4, "abXcd" with the caret after X becomes "abcd". With nothing left of the caret, the
        // end is cut.
        while (Cp949::ByteLength(value) > maxBytes_ && !value.isEmpty()) {
            const int at = keep > 0 ? keep - 1 : int(value.size()) - 1;
            value.remove(at, 1);
            if (keep > at)
                --keep;
        }
    }
    const QString display = Display(textType_, value, dash_, dateDevider_);
    int caret = 0, counted = 0;
    while (caret < display.size() && counted < keep) {
        if (!formatChar(textType_, display[caret]))
            ++counted;
        ++caret;
    }
    // The edit put `typed` into the box already: the change event follows it, or (when the
    // formatting refused what was typed) the box takes its former text back without one.
    inShow_ = true;
    if (display != typed)
        QLineEdit::setText(display);
    inShow_ = false;
    setCursorPosition(caret);
    // Compared with the last display, not with the typed text: a letter refused by a digits-only
    // type leaves the display as it was and raises nothing.
    const bool differs = display != shown_;
    shown_ = display;
    if (differs && Change)
        Change();
}

void MyText::commit()
{
    // Enter followed by leaving the box reaches this twice; the second call finds nothing new.
    if (text() == committed_)
        return;
    const QString oldText = committed_, newText = text();
    // Stored before the handler runs, so a commit triggered from inside it does not report the
    // same edit again.
    committed_ = newText;
    bool cancel = false;
    if (Changed)
        Changed(oldText, newText, cancel);
    if (cancel) {
        // The old text is the accepted one again before show puts it back, which raises Change
        // once more.
        committed_ = oldText;
        show(oldText, int(oldText.size()));
    }
}

// ---- properties ----

void MyText::SetPasswordChar(const QString& ch)
{
    passwordChar_ = ch.left(1);
    if (passwordChar_.isEmpty()) {
        setEchoMode(QLineEdit::Normal);
        setStyle(nullptr);
        return;
    }
    auto* style = new PasswordStyle(passwordChar_.at(0).unicode());
    // setStyle does not take ownership; as a child, the style is deleted with the box.
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

void MyText::SetIMEMode(int mode)
{
    imeMode_ = mode;
    // Mode 3 switches the input method off for the box altogether.
    setAttribute(Qt::WA_InputMethodEnabled, mode != 3);
    if (mode == 8)
        setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    else if (mode == 10)
        setInputMethodHints(Qt::ImhNone);
    if (mode == 10)
        ImeMode::MarkHangul(this);
    else if (mode == 8)
        ImeMode::MarkLatin(this);
    else
        ImeMode::Unmark(this);
}

// With a selection this is its left end, whichever end the caret stands at.
short MyText::SelStart() const { return short(hasSelectedText() ? selectionStart() : cursorPosition()); }

// Moving the caret drops the selection, so set the start before the length: start 2, then length
// 3, selects positions 2 to 5.
void MyText::SetSelStart(short start) { setCursorPosition(start); }

short MyText::SelLength() const { return short(hasSelectedText() ? selectedText().size() : 0); }

void MyText::SetSelLength(short length) { setSelection(SelStart(), length); }

void MyText::SetLocked(bool locked)
{
    setReadOnly(locked);
    repaintColors();
}

void MyText::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    repaintColors();
}

void MyText::SetAlignment(int alignment)
{
    alignment_ = alignment;
    // Values other than 1 and 2 align left.
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignVCenter);
}

void MyText::SetMargine(int pixels)
{
    margine_ = pixels;
    setTextMargins(pixels, 0, 0, 0);
}

void MyText::SetForeColor(const QColor& c)
{
    foreColor_ = c;
    repaintColors();
}

void MyText::SetBackColor(const QColor& c)
{
    backColor_ = c;
    repaintColors();
}

void MyText::SetEditColor(const QColor& c)
{
    editColor_ = c;
    repaintColors();
}

void MyText::SetLockColor(const QColor& c)
{
    lockColor_ = c;
    repaintColors();
}

void MyText::SetDisableColor(const QColor& c)
{
    disableColor_ = c;
    repaintColors();
}

namespace {
const QColor kGrayText(109, 109, 109);
} // namespace

void MyText::repaintColors()
{
    // The first state that holds wins: disabled, locked, focused, plain. A locked box therefore
    // keeps its lock colour while it has the focus.
    QColor base = !isEnabled() ? disableColor_ : isReadOnly() ? lockColor_ : hasFocus() ? editColor_ : backColor_;
    QPalette pal = palette();
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, base);
        pal.setColor(g, QPalette::Window, base);
    }
    pal.setColor(QPalette::Active, QPalette::Text, foreColor_);
    pal.setColor(QPalette::Inactive, QPalette::Text, foreColor_);
    pal.setColor(QPalette::Disabled, QPalette::Text, kGrayText); // readable on the disabled grey
    setPalette(pal);
    setAutoFillBackground(true);
}

// ---- events ----

void MyText::keyPressEvent(QKeyEvent* e)
{
    short keyCode = Vbc::KeyCode(e->key()), shift = Vbc::ShiftState(e->modifiers());
    // The handler sees the key before the box does and takes it by setting the code to 0.
    if (KeyDown && keyCode) {
        KeyDown(keyCode, shift);
        if (keyCode == 0) {
            e->accept();
            return;
        }
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Only keys that produce text get here. A handler can take the character with 0 or replace it:
    // 97 changed to 65 inserts "A" for "a". The insertion passes through onEdited, so format and
    // limit still apply.
    if (KeyPress && !e->text().isEmpty()) {
        const short original = Vbc::KeyAscii(e->text());
        short keyAscii = original;
        KeyPress(keyAscii);
        if (keyAscii == 0) {
            e->accept();
            return;
        }
        if (keyAscii != original) {
            if (!isReadOnly())
                insert(Vbc::KeyAsciiText(keyAscii));
            e->accept();
            return;
        }
    }
    if (enter) {
        // Commits before the focus moves on, so Changed has run by the time the next control gets
        // the focus.
        commit();
        if (autoMove_ == 1) {
            focusNextChild();
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void MyText::keyReleaseEvent(QKeyEvent* e)
{
    if (RaiseKeyUp(KeyUp, e)) {
        e->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void MyText::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    RaiseMouseEvent(MouseDown, e);
}

void MyText::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    RaiseMouseEvent(MouseUp, e);
    // A press dragged out of the box and released there is no Click; a valid one follows MouseUp.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && Click)
        Click();
}

void MyText::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (DblClick)
        DblClick();
}

void MyText::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    repaintColors();
    if (e->reason() == Qt::PopupFocusReason)
        return;
    // Pairs with focusOutEvent: LostFocus was held back when the window was deactivated, so
    // GotFocus is held back on return.
    if (e->reason() == Qt::ActiveWindowFocusReason && heldWhenDeactivated_) {
        heldWhenDeactivated_ = false; // back from another window
        return;
    }
    if (GotFocus)
        GotFocus();
}

void MyText::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    repaintColors();
    // A pop-up such as the context menu interrupts the editing without ending it, so nothing is
    // committed.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (e->reason() == Qt::ActiveWindowFocusReason) {
        heldWhenDeactivated_ = true; // another window became active: no commit, no LostFocus
        return;
    }
    // Commit comes first, so LostFocus sees the text as Changed left it, a cancelled edit already
    // undone.
    commit();
    if (LostFocus)
        LostFocus();
}

void MyText::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // Catches state changes that bypass SetEnabled and SetLocked, such as a parent widget being
    // disabled.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange)
        repaintColors();
}
