/*
 * Switches Qt's own texts and locale to Korean by means of two translators. Qt asks the translator
 * installed last first, so the catalogue answers before the small built-in table, which fills in
 * what the catalogue leaves open.
 */
#include "shellui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace ShellUi {

namespace {

// Texts the file dialog asks for under contexts that Qt's Korean catalogue does not have yet.
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator without a loaded file reports itself empty. The texts here are in code, so it
    // has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const struct {
            const char* context;
            const char* source;
            const char* korean;
        } kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "폴더"},
            {"QAbstractFileIconProvider", "Drive", "드라이브"},
            {"QAbstractFileIconProvider", "Shortcut", "바로 가기"},
            {"QAbstractFileIconProvider", "Unknown", "알 수 없음"},
        };
        for (const auto& t : kTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.korean);
        // A null string means "not found", and Qt goes on to the next translator or the source
        // text.
        return {};
    }
};

} // namespace

QTranslator* InstallQtTranslations()
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    QCoreApplication::installTranslator(new MissingTexts(QCoreApplication::instance()));
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(qt)) {
        // Only the catalogue is dropped on failure; the locale and the built-in table stay in
        // force.
        delete qt;
        return nullptr;
    }
    return qt;
}

} // namespace ShellUi
