#pragma once
// MyText: the single-line edit control inside rTextBox and rComboBox, and the plain edit boxes of the
// login window, the main window's filter boxes and the post code search.
//
// Text and TextVal
//   Text is what the box shows, TextVal the value without display formatting. Assigning either one
//   formats at once: reading Text right after `box.SetText("0212345678")` on a phone box gives
//   "02-1234-5678", and TextVal gives "0212345678". Typing formats as the user types (the caret
//   stays after the same character of the value).
//
// TextType, the kind of text (display form with Dash on; with Dash 0 the value is shown bare):
//   0  plain text                Text = TextVal = what was typed or set
//   1  business registration no. digits only; Formats::BusinessNo (123-45-67890)
//   2  resident/corporate number digits only; Formats::BusinessNo (123456-1234567)
//   3  postcode                  digits only; Formats::Postcode (123-456; 5 digits bare)
//   4  date                      digits only, at most 8 (yyyymmdd); shown yyyy?mm?dd with the
//                                divider of DateDevider: 0 none, 1 "-", 2 "/", 3 "."
//   5  amount / count            TextVal the number: optional "-", digits without leading zeros,
//                                optional "." and decimals ("-1234.5"); Text with "," between
//                                thousands ("-1,234.5"). Other characters are refused.
//                                KeepLeadingZeros: the zeros before the first other digit stay
//                                in TextVal and Text as typed ("00", "007").
//   7, 9 telephone, fax, mobile  digits only; Formats::Phone (02-123-4567, 010-1234-5678)
//   any other number             as plain text
//   Digits typed in a numbered kind ignore every other character (hyphens included).
//
// Maxlength: the most code-page-949 bytes that TextVal may take by typing (a Hangul syllable counts
//   2); 0 = no limit. Typing or pasting beyond it drops what was just typed that does not fit.
//   Assignments by code are not cut.
// PasswordChar: when not empty the box shows that character for every typed one.
// IMEMode: the input method the box asks for: 10 Hangul (asked of fcitx5 whenever the box takes
//   the focus, controls/ImeMode.h), 8 alphanumeric (Latin preferred), 3 off (no input method
//   at all); other values leave the input method as it is.
// AutoMove: 1 = Enter moves the focus to the next control (after KeyDown, unless a KeyDown handler
//   set KeyCode to 0); 0 = Enter stays in the box.
// Locked: read only. Enabled: takes input at all.
// Colours: the box paints DisableColor when disabled, else LockColor when locked, else EditColor
//   while it has the focus, else BackColor. EnableColor is kept for callers (rComboBox sets it to
//   EditColor); Margine is the inner left margin in pixels (rTextBox sets it to 0 at every layout).
//
// Events (arguments by reference where the handler may change them):
//   Changed(OldText, NewText, Cancel): the committed value changed: raised when a code assignment
//     changes Text, and when the user ends an edit (Enter or focus loss) that changed Text since the
//     last commit. Cancel = true puts OldText back.
//   Change(): every change of Text, by typing or by code (not raised when a key changes nothing).
//   KeyDown(KeyCode, Shift), KeyPress(KeyAscii), KeyUp(KeyCode, Shift): KeyCode 0 or KeyAscii 0
//     swallows the key; a KeyAscii changed to another character types that one instead.
//   MouseDown/MouseUp(Button, Shift, x, y): x, y in twips from the box's top-left corner.
//   Click, DblClick, GotFocus, LostFocus.
#include "controls/Events.h"
#include "controls/VbCompat.h"

#include <QLineEdit>

#include <functional>

class MyText : public QLineEdit {
public:
    explicit MyText(QWidget* parent = nullptr);

    // ---- value ----
    QString Text() const { return QLineEdit::text(); }
    void SetText(const QString& text);
    QString TextVal() const;
    void SetTextVal(const QString& value);
    int TextType() const { return textType_; }
    void SetTextType(int type);
    bool KeepsLeadingZeros() const { return keepZeros_; }
    void SetKeepLeadingZeros(bool keep);
    int Dash() const { return dash_; }
    void SetDash(int dash);
    int DateDevider() const { return dateDevider_; }
    void SetDateDevider(int devider);
    short Maxlength() const { return maxBytes_; }
    void SetMaxlength(short bytes) { maxBytes_ = bytes; }
    QString PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& ch);
    int IMEMode() const { return imeMode_; }
    void SetIMEMode(int mode);
    int AutoMove() const { return autoMove_; }
    void SetAutoMove(int autoMove) { autoMove_ = autoMove; }
    short SelStart() const;
    void SetSelStart(short start);
    short SelLength() const;
    void SetSelLength(short length);
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment); // 0 left, 1 right, 2 centre
    int Margine() const { return margine_; }
    void SetMargine(int pixels);

    // ---- look ----
    QFont Font() const { return font(); }
    void SetFont(const QFont& f) { setFont(f); }
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& c);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& c);
    QColor EditColor() const { return editColor_; }
    void SetEditColor(const QColor& c);
    QColor LockColor() const { return lockColor_; }
    void SetLockColor(const QColor& c);
    QColor DisableColor() const { return disableColor_; }
    void SetDisableColor(const QColor& c);
    QColor EnableColor() const { return enableColor_; }
    void SetEnableColor(const QColor& c) { enableColor_ = c; }

    // ---- formatting rules (also used by the grid and the tests) ----
    // The value that a text of the given kind holds (TextVal of that text).
    static QString ValueOf(int textType, const QString& text, bool keepLeadingZeros = false);
    // The display form of a value of the given kind.
    static QString Display(int textType, const QString& value, int dash = 1, int dateDevider = 0);

    // ---- events ----
    ChangedEvent Changed;
    Event Change;
    Event Click;
    Event DblClick;
    KeyEvent KeyDown;
    KeyAsciiEvent KeyPress;
    KeyEvent KeyUp;
    MouseEvent MouseDown;
    MouseEvent MouseUp;
    Event GotFocus;
    Event LostFocus;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void onEdited(const QString& typed);
    // Shows the display form of a value; raises Change when the text changed.
    void show(const QString& display, int caret = -1);
    // Raises Changed when Text differs from the last committed text.
    void commit();
    void repaintColors();

    int textType_ = 0;
    bool keepZeros_ = false;
    int dash_ = 1;
    int dateDevider_ = 0;
    short maxBytes_ = 0;
    QString passwordChar_;
    int imeMode_ = 0;
    int autoMove_ = 0;
    int alignment_ = 0;
    int margine_ = 0;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    QColor editColor_ = QColor(228, 236, 248);
    QColor lockColor_ = QColor(224, 224, 224);
    QColor disableColor_ = QColor(192, 192, 192);
    QColor enableColor_ = Qt::white;
    QString committed_;
    QString shown_; // the text after the last formatting
    bool inShow_ = false;
    bool heldWhenDeactivated_ = false;
};
