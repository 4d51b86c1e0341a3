// The reference for the start benchmark: a minimal Qt Widgets dialog (two fields and two buttons).
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("start-dialog"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("아이디"), new QLineEdit);
    form->addRow(QStringLiteral("비밀번호"), new QLineEdit);
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.show();
    return app.exec();
}
