#pragma once
// Qt's own Korean texts (standard buttons, file and print dialogs), installed on the application,
// and the Korean locale (month and day names of the calendar, dates and sizes in the file dialog).
class QTranslator;

namespace ShellUi {

// Makes Korean the default locale, loads Qt's Korean catalogue from Qt's translation folder and
// installs it, with the few texts it lacks; the translators belong to the application. Null when the
// catalogue is missing (the standard texts stay English).
QTranslator* InstallQtTranslations();

} // namespace ShellUi
