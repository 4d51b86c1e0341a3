/*
 * Builds the body of a small dialog on one grid: labelled edit rows, a button row below them, and
 * the path Enter takes through the fields. Fields go in before buttons, because a new row lands
 * below whatever the grid already holds. EnterThrough then links the finished fields.
 */
#include "shellui/Dialogs.h"

#include "controls/MyText.h"
#include "shell/modMain.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ShellUi {

MyText* AddField(QGridLayout* grid, const QString& caption, int maxChars, int imeMode, bool password)
{
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    auto* edit = new MyText;
    edit->setFrame(true); // visible while empty and unfocused
    edit->setMaxLength(maxChars);
    edit->SetIMEMode(imeMode);
    edit->SetAutoMove(0);
    if (password)
        edit->SetPasswordChar("*");
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QVector<QPushButton*> AddButtons(QWidget* parent, QGridLayout* grid, const QStringList& captions,
                                 std::function<void(int)> onClick)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QVector<QPushButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions[i], parent);
        // In a QDialog, Enter can press an auto-default button. With this off, Enter is left to
        // the fields that EnterThrough links.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, parent, [onClick, i] { onClick(i); });
        row->addWidget(b);
        buttons << b;
    }
    grid->addLayout(row, grid->rowCount(), 0, 1, 2);
    return buttons;
}

// Needs at least one field and a dialog that already has its layout. AddField leaves auto-move
// off, so it is turned on here, except in the last field.
void EnterThrough(QDialog* dialog, const QVector<MyText*>& fields, std::function<void()> onLast)
{
    for (MyText* field : fields)
        field->SetAutoMove(1);
    fields.back()->SetAutoMove(0);
    fields.back()->KeyDown = [onLast](short& keyCode, short&) {
        if (keyCode == 13) {
            keyCode = 0;
            onLast();
        }
    };
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Refuse(const QString& message, QWidget* focus)
{
    modMain::MsgBox(message, MsgIcon::Question, MsgButtons::Ok);
    if (focus)
        focus->setFocus();
}

} // namespace ShellUi
