/*
 * Creates child controls already placed at given positions, and wraps the shell's message box, a
 * yes/no question and a pop-up menu in one call each.
 */
#include "masterdata/FormParts.h"

#include <QCursor>
#include <QMenu>

#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/modMain.h"

namespace FormParts {

rLabel* NewLabel(QWidget* parent, const QString& caption, double left, double top, double width, double height)
{
    auto* l = new rLabel(parent);
    l->SetCaption(caption);
    l->Move(left, top, width, height);
    return l;
}

rTextBox* NewTextBox(QWidget* parent, double left, double top, double width, const PropertyBag& props,
                     double height)
{
    auto* t = new rTextBox(parent);
    // The move comes after the properties, so the position and size passed in are applied last.
    if (!props.Keys().isEmpty())
        t->ReadProperties(props);
    t->Move(left, top, width, height);
    return t;
}

void Say(const QString& text)
{
    modMain::MsgBox(text, MsgIcon::Question);
}

bool Ask(const QString& text)
{
    return modMain::MsgBox(text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

void ContextMenu(QWidget* owner, const std::vector<std::pair<QString, std::function<void()>>>& commands)
{
    QMenu menu(owner);
    for (const auto& [caption, run] : commands)
        menu.addAction(caption, run);
    // exec returns once the menu has closed, so the menu can live on the stack.
    menu.exec(QCursor::pos());
}

} // namespace FormParts
