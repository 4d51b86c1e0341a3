#pragma once
// Korean as a Hangul input method (2-beolsik, ibus-hangul or fcitx5-hangul) sends it: one input-method
// event per key, into whatever holds the focus. A consonant typed after a syllable without a final
// first joins it as its final ("화" + ㅁ shows "홤"); the vowel after it takes it back ("화" is committed
// together with the next preedit "무"). The last syllable stays composing until Finish commits it.
#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace ImeKeys {

struct Step {
    QString commit;
    QString preedit;
};

namespace detail {
// compatibility jamo of the initials, vowels and finals, in the order of the syllable code
inline const QString kInitials = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
inline const QString kVowels = QStringLiteral("ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ");
inline const QString kFinals = QStringLiteral(" ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ");

inline QChar Syllable(int l, int v, int t) { return QChar(char16_t(0xAC00 + (l * 21 + v) * 28 + t)); }

// the first key of a compound vowel or final, -1 for a simple one
inline int FirstVowel(int v)
{
    switch (v) {
    case 9: case 10: case 11: return 8;   // ㅘ ㅙ ㅚ from ㅗ
    case 14: case 15: case 16: return 13; // ㅝ ㅞ ㅟ from ㅜ
    case 19: return 18;                   // ㅢ from ㅡ
    default: return -1;
    }
}
inline int FirstFinal(int t)
{
    switch (t) {
    case 3: return 1;                                        // ㄳ
    case 5: case 6: return 4;                                // ㄵ ㄶ
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: return 8; // ㄺ..ㅀ
    case 18: return 17;                                      // ㅄ
    default: return -1;
    }
}
// the final a consonant initial makes, 0 when it cannot be one (ㄸ ㅃ ㅉ)
inline int AsFinal(int l)
{
    const int finals[19] = {1, 2, 4, 7, 0, 8, 16, 17, 0, 19, 20, 21, 22, 0, 23, 24, 25, 26, 27};
    return finals[l];
}
} // namespace detail

// The events a user's keys give for `text` (Hangul syllables; any other character is committed as
// it is typed).
inline std::vector<Step> Compose(const QString& text)
{
    using namespace detail;
    std::vector<Step> out;
    QString shown; // the syllable composing, empty when none
    for (QChar ch : text) {
        const int code = ch.unicode() - 0xAC00;
        if (code < 0 || code >= 11172) {
            out.push_back({shown + ch, QString()});
            shown.clear();
            continue;
        }
        const int l = code / (21 * 28), v = (code / 28) % 21, t = code % 28;
        const QString lj(kInitials[l]);
        if (!shown.isEmpty()) {
            const int prev = shown[0].unicode() - 0xAC00;
            const int pt = prev % 28;
            if (pt == 0 && AsFinal(l) != 0) {
                // the consonant joins the syllable shown, the vowel takes it back
                out.push_back({QString(), QString(Syllable(prev / 588, (prev / 28) % 21, AsFinal(l)))});
                const int fv = FirstVowel(v);
                out.push_back({shown, QString(Syllable(l, fv >= 0 ? fv : v, 0))});
            } else {
                out.push_back({shown, lj});
                const int fv = FirstVowel(v);
                out.push_back({QString(), QString(Syllable(l, fv >= 0 ? fv : v, 0))});
            }
        } else {
            out.push_back({QString(), lj});
            const int fv = FirstVowel(v);
            out.push_back({QString(), QString(Syllable(l, fv >= 0 ? fv : v, 0))});
        }
        if (FirstVowel(v) >= 0)
            out.push_back({QString(), QString(Syllable(l, v, 0))});
        if (t > 0) {
            const int ft = FirstFinal(t);
            if (ft >= 0)
                out.push_back({QString(), QString(Syllable(l, v, ft))});
            out.push_back({QString(), QString(Syllable(l, v, t))});
        }
        shown = QString(Syllable(l, v, t));
    }
    return out;
}

// One input-method event, to the focus (as the platform's input context sends it). Posted events
// run after it; window activations wait (offscreen a type-ahead list that opens would take the
// activation, which it never does on the desktop).
inline void Send(const Step& s)
{
    static QPointer<QWidget> last;
    if (QWidget* w = QApplication::focusWidget())
        last = w;
    QWidget* to = last;
    ASSERT_NE(to, nullptr);
    QList<QInputMethodEvent::Attribute> attrs;
    if (!s.preedit.isEmpty())
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(s.preedit.size()), 1);
    QInputMethodEvent e(s.preedit, attrs);
    if (!s.commit.isEmpty())
        e.setCommitString(s.commit);
    QApplication::sendEvent(to, &e);
    QCoreApplication::sendPostedEvents();
}

// Types `text` key by key; the last syllable is left composing.
inline void Type(const QString& text)
{
    for (const Step& s : Compose(text))
        Send(s);
}

// The composing syllable is committed (as Enter, Tab or a space makes the input method do).
inline void Finish(const QString& composing) { Send({composing, QString()}); }

} // namespace ImeKeys
